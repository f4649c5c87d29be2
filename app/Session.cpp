#include "app/Session.h"

#include <cstdio>
#include <map>
#include <memory>

#include "app/InputScript.h"
#include "engine/assets/Resources.h"
#include "engine/prefs/DataDir.h"
#include "engine/prefs/MemoryPrefStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/SqlitePrefStore.h"
#include "engine/runtime/Engine.h"
#include "engine/trace/Log.h"
#include "engine/trace/Trace.h"
#include "game/GameTypes.h"

namespace {

constexpr const char* kMainScene = "Scenes/Main";

std::string KindOf(const std::string& line) {
  const std::string key = "\"kind\":\"";
  size_t at = line.find(key);
  if (at == std::string::npos) return "?";
  size_t start = at + key.size();
  return line.substr(start, line.find('"', start) - start);
}

void PrintSummary(const std::vector<std::string>& lines, int64_t frames) {
  std::map<std::string, int> kinds;
  for (const auto& l : lines) ++kinds[KindOf(l)];
  std::printf("hotbone: headless demo, %lld frames (%.1f s of game time)\n",
              static_cast<long long>(frames), static_cast<double>(frames) / 60.0);
  std::printf("trace summary: %zu records\n", lines.size());
  for (const auto& [kind, n] : kinds) std::printf("  %-8s %d\n", kind.c_str(), n);
  std::printf("first records:\n");
  for (size_t i = 0; i < lines.size() && i < 12; ++i) std::printf("  %s\n", lines[i].c_str());
}

}  // namespace

int Session::Run() {
#ifdef HOTBONE_ASSETS_DIR
  engine::Resources::SetRoot(HOTBONE_ASSETS_DIR);
#endif
  const bool demo = options_.mode == SimOptions::Mode::Play;
  engine::Trace& trace = engine::Trace::Global();
  if (demo) {
    trace.Capture();
  } else if (!options_.tracePath.empty() && !trace.Open(options_.tracePath)) {
    std::fprintf(stderr, "hotbone: cannot write the trace to %s\n", options_.tracePath.c_str());
    return 1;
  }

  std::string dataDir = options_.dataDir;
  if (dataDir.empty() && demo) dataDir = engine::DataDir().string();
  if (dataDir.empty()) {
    engine::Prefs::Set(std::make_unique<engine::MemoryPrefStore>());
  } else {
    engine::Prefs::Set(std::make_unique<engine::SqlitePrefStore>(dataDir));
  }

  std::unique_ptr<engine::ScriptedPointerSource> script;
  if (!options_.inputPath.empty()) {
    std::string error;
    script = LoadInputScript(options_.inputPath, error);
    if (!script) {
      std::fprintf(stderr, "hotbone: %s\n", error.c_str());
      return 2;
    }
  } else if (demo) {
    // The demo's user touches the middle of the screen once, as a player starting a level.
    script = std::make_unique<engine::ScriptedPointerSource>();
    script->Down(60, {540, 700}).Up(75, {540, 700});
  }

  RegisterGameTypes();
  int code = 0;
  {
    engine::EngineConfig config;
    config.seed = options_.seed;
    engine::Engine engine(config);
    engine.SetPointerSource(script.get());
    if (!engine.LoadScene(kMainScene)) {
      code = 1;
    } else {
      for (int64_t f = 0; f < options_.frames; ++f) engine.Step();
      engine.Quit();
      engine.Step();
    }
  }
  if (demo) PrintSummary(trace.captured(), options_.frames);
  trace.Close();
  engine::Prefs::Set(nullptr);
  return code;
}
