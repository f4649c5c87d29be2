#pragma once

namespace engine {

/// Makes the files just written into the data directory outlive the program where the
/// platform keeps them elsewhere: the browser's files live in memory and are copied to the
/// page's IndexedDB. On a desktop or a phone a committed write is already on the disk and this
/// does nothing.
void SyncSavedFiles();

}  // namespace engine
