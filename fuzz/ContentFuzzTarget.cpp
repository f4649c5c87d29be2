// One fuzz entry over every loader that designer content goes through. The first byte of an
// input picks the loader (its low two bits), the rest is the file:
//   0  a resource under the assets folder: an object template (level, panel, character) that
//      is then built into a fresh world with every game type registered, or a material
//   1  a scene template, built as the scene's top-level objects
//   2  an animator controller
//   3  a pointer input script (a list of events, or a recording)
// Every input must load or fail with an error that names its file; anything else (a crash, a
// sanitizer report, an error that says nothing) is a defect of the loader.
//
// Loading reads only a private copy of the shipped assets in a temporary folder, so templates
// that name other templates, materials and controllers get the real ones, and the input itself
// lives there as Fuzz/Input.json.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/InputScript.h"
#include "engine/animation/AnimatorController.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/input/PointerEvent.h"
#include "engine/prefs/MemoryPrefStore.h"
#include "engine/prefs/PrefStore.h"
#include "engine/run/RunContext.h"
#include "engine/runtime/Engine.h"
#include "engine/trace/Log.h"
#include "game/GameTypes.h"
#include "game/content/HotBoneNames.h"
#include "game/core/EventUtil.h"
#include "game/core/Game.h"
#include "game/core/MainClient.h"
#include "game/core/UIManager.h"
#include "game/core/VornUser.h"

namespace {

namespace fs = std::filesystem;

// Frames a built template runs: its creation and first-frame hooks, a physics step or two.
constexpr int kFrames = 3;

struct Sandbox {
  fs::path dir;     // removed at exit
  fs::path assets;  // dir/assets, a copy of the shipped ones
  std::string inputFile;
  std::string scriptFile;

  Sandbox() {
    std::string pattern = (fs::temp_directory_path() / "hotbone-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      std::perror("hotbone fuzz: cannot make a temporary folder");
      std::abort();
    }
    dir = pattern;
    assets = dir / "assets";
    fs::copy(fs::path(HOTBONE_SOURCE_DIR) / "assets", assets, fs::copy_options::recursive);
    fs::create_directories(assets / "Fuzz");
    inputFile = (assets / "Fuzz" / "Input.json").string();
    scriptFile = (dir / "script.json").string();
    // The environment wins over SetRoot; point both at the copy.
    engine::ProgramNames::Set(HotBoneNames());
    setenv("HOTBONE_ASSETS", assets.c_str(), 1);
    engine::Resources::SetRoot(assets.string());
    engine::Log::SetQuiet(true);
    engine::Engine::RegisterEngineTypes();
    RegisterGameTypes();
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(Get().dir, ec);
    });
  }
  // Never destroyed: the exit hook above still needs the folder's name.
  static Sandbox& Get() {
    static Sandbox* sandbox = new Sandbox;
    return *sandbox;
  }
};

void Write(const std::string& file, std::string_view text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (!out) {
    std::fprintf(stderr, "hotbone fuzz: cannot write %s\n", file.c_str());
    std::abort();
  }
}

// HOTBONE_FUZZ_VERBOSE=1 tells what each input did, to see what a corpus exercises.
void Tell(const char* what, const std::string& detail) {
  static const bool verbose = std::getenv("HOTBONE_FUZZ_VERBOSE") != nullptr;
  if (verbose) std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
}

// A failure that does not say which file failed is a defect too.
void ExpectNamedError(const std::string& error, const std::string& file) {
  Tell("refused", error);
  if (error.find(file) != std::string::npos) return;
  std::fprintf(stderr, "hotbone fuzz: error without the file name: \"%s\"\n", error.c_str());
  std::abort();
}

// What the game keeps for the length of a run, made anew for each input and dropped after it
// (as a run's start and end do), so that no input sees another's progress, listeners or level.
class RunState {
 public:
  RunState() {
    engine::RunContext::Current().SetPrefs(std::make_unique<engine::MemoryPrefStore>());
    Reset();
  }
  ~RunState() {
    Reset();
    engine::RunContext::Current().SetPrefs(nullptr);
  }

 private:
  static void Reset() {
    EventUtil::Clear();
    MainClient::ResetApplicationQuit();
    UIManager::ResetApplicationQuit();
    VornUser::ResetApplicationQuit();
    Game::ins()->Dispose();
  }
};

void LoadResource(std::string_view text, bool scene) {
  Sandbox& box = Sandbox::Get();
  Write(box.inputFile, text);
  // Every input starts from an empty cache, so that it never sees an earlier one.
  engine::Resources::ClearCache();
  auto asset = engine::Resources::Load("Fuzz/Input");
  if (!asset) {
    ExpectNamedError(engine::Resources::lastError(), box.inputFile);
    return;
  }
  auto prefab = std::dynamic_pointer_cast<const engine::Prefab>(asset);
  if (!prefab) {  // a material or another asset kind: loading is all there is
    Tell("loaded", "an asset");
    return;
  }
  RunState run;
  engine::Engine engine;
  if (scene) {
    prefab->InstantiateScene(engine.world());
  } else {
    prefab->Instantiate(engine.world());
  }
  for (int i = 0; i < kFrames; ++i) engine.Step();
  Tell("built", std::to_string(engine.world().objectCount()) + " objects");
  engine.Quit();
  engine.Step();  // the destruction the quit asked for
}

void LoadController(std::string_view text) {
  const std::string name = "Fuzz/Controller.json";
  engine::AnimatorControllerResult result = engine::AnimatorController::Parse(text, name);
  if (!result) {
    ExpectNamedError(result.error, name);
    return;
  }
  Tell("loaded", std::to_string(result.controller->states().size()) + " states");
}

void LoadScript(std::string_view text) {
  Sandbox& box = Sandbox::Get();
  Write(box.scriptFile, text);
  std::string error;
  InputScriptSettings settings;
  auto script = LoadInputScript(box.scriptFile, error, &settings);
  if (!script) {
    ExpectNamedError(error, box.scriptFile);
    return;
  }
  // Every event comes out once, in frame order.
  std::vector<engine::PointerEvent> out;
  script->Poll(INT64_MAX, out);
  if (!script->finished()) {
    std::fprintf(stderr, "hotbone fuzz: a script kept events back\n");
    std::abort();
  }
  Tell("loaded", std::to_string(out.size()) + " events");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Sandbox::Get();
  if (size == 0) return 0;
  std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] & 3) {
    case 0:
      LoadResource(text, false);
      break;
    case 1:
      LoadResource(text, true);
      break;
    case 2:
      LoadController(text);
      break;
    default:
      LoadScript(text);
      break;
  }
  return 0;
}
