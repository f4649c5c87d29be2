#include "app/Session.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <system_error>
#include <utility>

#include "app/AssetFolder.h"
#include "app/Census.h"
#include "app/InputScript.h"
#include "app/ReplayControls.h"
#include "app/RunSummary.h"
#include "app/StopSignal.h"
#include "app/WindowSession.h"
#include "engine/assets/Resources.h"
#include "engine/input/Screen.h"
#include "engine/prefs/DataDir.h"
#include "engine/prefs/DataDirLock.h"
#include "engine/prefs/MemoryPrefStore.h"
#include "engine/prefs/PrefStore.h"
#include "engine/prefs/SqlitePrefStore.h"
#include "engine/run/RunContext.h"
#include "engine/runtime/Engine.h"
#include "engine/trace/Log.h"
#include "engine/trace/Trace.h"
#include "game/GameTypes.h"
#include "game/autoplay/Autoplay.h"
#include "game/core/EventArgs.h"
#include "game/core/EventUtil.h"
#include "game/core/Game.h"
#include "game/core/GameEvent.h"
#include "game/core/ResultTally.h"
#include "game/core/VornUser.h"
#include "game/match/PositionTrace.h"
#include "game/services/DesktopServices.h"
#include "game/services/ServiceSettings.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kMainScene = "Scenes/Main";
// Where the simulated device clock starts: 2026-01-01 00:00:00 UTC, in Unix seconds.
constexpr double kDeviceClockStart = 1767225600.0;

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

// An absolute, symlink-free spelling, also for paths that do not exist yet.
fs::path Resolved(const std::string& path) {
  std::error_code ec;
  fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
  return ec ? fs::absolute(path).lexically_normal() : p;
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  if (fs::equivalent(a, b, ec)) return true;  // hard links and symlinks too
  return Resolved(a) == Resolved(b);
}

bool Inside(const fs::path& path, const fs::path& dir) {
  auto [d, p] = std::mismatch(dir.begin(), dir.end(), path.begin(), path.end());
  return d == dir.end() || (std::next(d) == dir.end() && d->empty());  // "dir/" ends in ""
}

int Refuse(const std::string& why) {
  std::fprintf(stderr, "hotbone: %s\n", why.c_str());
  return 2;
}

// Exit status of a game refused because another one holds its data directory.
constexpr int kBusyDataDir = 3;

int RefuseBusy(const std::string& why, const SimOptions* window) {
  std::fprintf(stderr, "hotbone: %s\n", why.c_str());
  // Started from a desktop, a game has no terminal to say it in.
  if (window) WindowSession(*window).ShowRefusal(why);
  return kBusyDataDir;
}

}  // namespace

int Session::Refusal() const {
  // Arguments that name files: each is checked before any file is opened for writing, so a
  // refused run changes nothing.
  std::error_code ec;
  if (const std::string& shot = options_.screenshotPath; !shot.empty()) {
    const fs::path where = fs::absolute(shot, ec).parent_path();
    if (fs::is_directory(shot, ec)) return Refuse("--screenshot " + shot + ": is a directory");
    if (!fs::is_directory(where, ec)) {
      return Refuse("--screenshot " + shot + ": no directory " + where.string() +
                    " to write it in");
    }
  }
  if (!options_.dataDir.empty()) {
    if (std::string why = engine::DataDirProblem(options_.dataDir); !why.empty())
      return Refuse("--data-dir " + options_.dataDir + ": " + why);
  }
  const std::string& record = options_.recordPath;
  if (!record.empty()) {
    if (fs::is_directory(record, ec)) return Refuse("--record " + record + ": is a directory");
    if (!options_.tracePath.empty() && SameFile(record, options_.tracePath)) {
      return Refuse("--record " + record + ": is the trace");
    }
  }
  const std::string& trace = options_.tracePath;
  if (trace.empty() || trace == "-") return 0;
  if (fs::is_directory(trace, ec)) return Refuse("--trace " + trace + ": is a directory");
  if (!options_.inputPath.empty() && SameFile(trace, options_.inputPath)) {
    return Refuse("--trace " + trace + ": is the input script; writing it would wipe the script");
  }
  if (!options_.dataDir.empty() && Inside(Resolved(trace), Resolved(options_.dataDir))) {
    return Refuse("--trace " + trace + ": is inside the data directory " + options_.dataDir +
                  ", which holds the saved progress");
  }
  return 0;
}

int Session::Run() {
  // The session's run: its trace, store and services, bound to this thread until it ends.
  // Held by pointer: in the browser they outlive this call (below).
  auto held = std::make_unique<engine::RunContext>(options_.seed);
  engine::RunContext& run = *held;
  auto bound = std::make_unique<engine::RunScope>(run);
  const bool demo = options_.mode == SimOptions::Mode::Play;

  std::unique_ptr<engine::ScriptedPointerSource> script;
  InputScriptSettings recorded;
  if (!options_.inputPath.empty()) {
    std::string error;
    script = LoadInputScript(options_.inputPath, error, &recorded);
    if (!script) return Refuse(error);
    // A recording replays its own session: its seed, progress, screen and length.
    if (std::string refused = ReplayControls::AdoptRecording(recorded, options_);
        !refused.empty()) {
      return Refuse(refused);
    }
  }
  if (int refused = Refusal()) return refused;

  std::vector<std::string> searched;
  engine::Resources::SetRoot(FindAssetFolder(searched));
  std::error_code ec;
  if (!fs::is_directory(engine::Resources::Root(), ec)) {
    std::string where;
    for (const auto& s : searched) where += "\n  " + s;
    std::fprintf(stderr, "hotbone: no assets folder at %s%s\nlooked beside the program at:%s\n",
                 engine::Resources::Root().c_str(),
                 std::getenv("HOTBONE_ASSETS") ? " (from HOTBONE_ASSETS)" : "", where.c_str());
    return 1;
  }

  // Play opens a window where there is a display; without one, the headless demo runs, except
  // for what only a window can do.
  bool windowed = false;
  if (demo) {
    std::string why;
    windowed = WindowSession::Possible(why);
    const char* needsWindow = !options_.screenshotPath.empty() ? "--screenshot"
                              : !options_.recordPath.empty()   ? "--record"
                              : options_.fullscreen            ? "--fullscreen"
                                                               : nullptr;
    if (!windowed && needsWindow) {
      std::fprintf(stderr, "hotbone: %s; %s needs one\n", why.c_str(), needsWindow);
      return 1;
    }
    if (!windowed) std::printf("hotbone: %s; running the headless demo\n", why.c_str());
  }

  // A replay starts from the recorded progress, put in place before the trace opens: the
  // window read it from its store and wrote nothing, so neither may the replay's trace.
  if (recorded.recorded) run.SetPrefs(ReplayControls::StartingProgress(recorded));

  // The settings come with the saved progress; a bad file refuses the run before anything
  // is written, rather than quietly leaving adverts off.
  std::string dataDir = options_.dataDir;
  // A level chosen for the run keeps its progress in memory, as sim does.
  if (dataDir.empty() && demo && options_.level == 0) dataDir = engine::DataDir().string();
  ServiceSettings settings = ServiceSettings::Load(dataDir);
  if (!settings.problems.empty()) {
    settings.problems.pop_back();
    return Refuse("the service settings cannot be used:\n" + settings.problems);
  }

  // One game at a time per data directory: a second one would overwrite the first one's
  // progress with its own. Taken before anything is written, where the directory is there.
  std::unique_ptr<engine::DataDirLock> lock;
  const bool lockAfterTrace = !dataDir.empty() && !recorded.recorded && !fs::exists(dataDir, ec);
  if (!dataDir.empty() && !recorded.recorded && !lockAfterTrace) {
    lock = std::make_unique<engine::DataDirLock>(dataDir);
    if (lock->busy()) return RefuseBusy(lock->message(), windowed ? &options_ : nullptr);
  }

  // The last check, and the first file written: a trace that cannot be opened is a bad
  // argument too.
  engine::Trace& trace = run.trace();
  if (windowed && options_.tracePath.empty()) {
    // A window session keeps no trace unless recording: play may last for hours.
  } else if (demo && !windowed) {
    trace.Capture();
  } else if (options_.keepTrace) {
    trace.Capture();
  } else if (!options_.tracePath.empty() && !trace.Open(options_.tracePath)) {
    return Refuse("--trace " + options_.tracePath + ": cannot be written: " + std::strerror(errno));
  }

  if (lockAfterTrace) {
    // A new directory: made now, and locked before the store opens in it. Another game that
    // made it at the same moment may have won the race.
    std::string why;
    if (engine::MakeDataDir(dataDir, why)) {
      lock = std::make_unique<engine::DataDirLock>(dataDir);
      if (lock->busy()) {
        trace.Close();
        return RefuseBusy(lock->message(), windowed ? &options_ : nullptr);
      }
    }
  }

  if (recorded.recorded) {
    // Set up above.
  } else if (dataDir.empty()) {
    run.SetPrefs(std::make_unique<engine::MemoryPrefStore>());
    if (options_.level > 0) run.prefs().SetInt(VornUser::LevelKeyOf(), options_.level);
  } else {
    run.SetPrefs(std::make_unique<engine::SqlitePrefStore>(dataDir));
  }

  RegisterGameTypes();
  // The device clock runs with the frames, 1/60 s each, so that wall-clock cooldowns replay.
  engine::ManualClock deviceClock;
  deviceClock.Set(kDeviceClockStart);
  // A window runs on the machine's clock, and its user closes adverts (unless it plays itself).
  // Headless runs replay: the SDK threads report between frames.
  InstallDesktopServices(run, std::move(settings), dataDir, windowed ? nullptr : &deviceClock,
                         options_.seed, !windowed || options_.autoplay, !windowed);
  int code = 0;
  int64_t ran = 0;
  std::string summary;
  ResultTally::Of(run) = ResultTally();  // this run's matches only
  if (windowed) {
    code = WindowSession(options_).Run();
    // The browser's page goes on calling the frames: what they use stays as it is, the run
    // and its binding to this thread, the saved progress's lock too.
    if (code == WindowSession::kRunsOn) {
      held.release();
      bound.release();
      lock.release();
      return 0;
    }
  } else {
    engine::EngineConfig config;
    config.seed = options_.seed;
    config.run = &run;
    ReplayControls::StartingScreen(recorded, config);
    engine::Engine engine(config);
    engine.world().SetWallClock(&deviceClock);
    ReplayControls controls;
    controls.Replay(recorded);
    // The demo plays itself, as does a sim asked to.
    std::unique_ptr<Autoplay> autoplay;
    if (options_.autoplay || (demo && !script)) {
      autoplay = std::make_unique<Autoplay>(engine.world(), options_.seed);
      engine.SetPointerSource(autoplay.get());
    } else {
      engine.SetPointerSource(script.get());
    }
    if (!engine.LoadScene(kMainScene)) {
      code = 1;
    } else {
      // Each "GAME_NEXT" is a result panel left for the next level.
      struct LevelCounter {
        int left = 0;
        bool loaded = false;
        void On(EventArgs&) {
          ++left;
          loaded = true;
        }
      } levels;
      EventUtil::AddListener(GameEvent::GAME_NEXT, EventHandler::Of(&levels, &LevelCounter::On));
      // A failed trace write ends the run: what follows could not be recorded anyway.
      while (ran < options_.frames && StopSignal::received() == 0 && trace.writeError() == 0 &&
             (options_.levels == 0 || levels.left < options_.levels)) {
        deviceClock.Advance(engine::Time::kHeadlessDelta);
        // A recorded pause or resize, just before the frame it came in, as the window did.
        controls.ApplyDue(engine, ran + 1);
        // What the SDKs' threads reported during the last frame reaches the game in this one.
        SettleDesktopServices(run);
        engine.Step();
        ++ran;
        if (options_.positions > 0 && engine.world().time().frameCount % options_.positions == 0) {
          if (const GameController* match = Game::ins()->gameController.get()) {
            TracePositions(*match);
          }
        }
        // Once the old level is gone and before the new one has run: the same moment of
        // every level, so that counts compare.
        if (levels.loaded && options_.census) TraceCensus(engine.world());
        levels.loaded = false;
      }
      EventUtil::RemoveListener(GameEvent::GAME_NEXT, EventHandler::Of(&levels, &LevelCounter::On));
      summary = RunSummaryLine();
      engine.Quit();
      engine.Step();  // only the destruction the quit asked for
    }
  }
  if (demo && !windowed) PrintSummary(trace.captured(), ran);
  // Last, where it is seen; beside a trace on standard output it goes to standard error.
  if (!summary.empty() && !options_.keepTrace) {
    std::fprintf(options_.tracePath == "-" ? stderr : stdout, "%s\n", summary.c_str());
  }
  // Broken content (a level that cannot be built, a cast with parts missing) is logged as it
  // is found and does not stop the run; the run has still failed.
  // Each error was on standard error when it was found; saying it again would only repeat it.
  if (const long errors = engine::Log::errorCount(); errors > 0 && code == 0) {
    if (!options_.keepTrace) {
      std::fprintf(stderr, "hotbone: the run logged %ld error%s (above)\n", errors,
                   errors == 1 ? "" : "s");
    }
    code = 1;
  }
  firstError_ = engine::Log::firstError();
  if (options_.keepTrace) traceLines_ = trace.captured();
  if (!trace.Close()) {
    std::fprintf(stderr, "hotbone: writing the trace to %s failed: %s\n",
                 options_.tracePath.c_str(), std::strerror(trace.writeError()));
    code = 1;
  }
  RemoveDesktopServices(run);
  run.SetPrefs(nullptr);
  return code;
}
