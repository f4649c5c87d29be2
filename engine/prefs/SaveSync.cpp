#include "engine/prefs/SaveSync.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

void SyncSavedFiles() {
#ifdef __EMSCRIPTEN__
  // The page's script copies the data folder to IndexedDB, one copy at a time.
  EM_ASM({
    if (Module.hotboneSyncSaves) Module.hotboneSyncSaves();
  });
#endif
}

}  // namespace engine
