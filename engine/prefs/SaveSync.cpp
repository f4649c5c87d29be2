#include "engine/prefs/SaveSync.h"
#include "engine/program/ProgramNames.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

void SyncSavedFiles() {
#ifdef __EMSCRIPTEN__
  // The page's script copies the data folder to IndexedDB, one copy at a time; its hook is
  // named after the program (Module.<name>SyncSaves).
  EM_ASM(
      {
        const hook = Module[UTF8ToString($0) + 'SyncSaves'];
        if (hook) hook();
      },
      ProgramNames::Get().name.c_str());
#endif
}

}  // namespace engine
