#include "app/CommandLine.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdio>
#include <limits>

#include "app/balance/BalanceCommand.h"

namespace {

/// 90 s of game time: the longest match of the shipped levels is decided within it.
constexpr int64_t kDemoFrames = 90 * 60;

// Plain decimal digits, at least `min` and within T. CLI11's own conversion takes hexadecimal,
// wraps "-1" into an unsigned value and clamps overflow; a seed or frame count is never meant
// that way.
template <typename T>
CLI::Validator WholeNumber(T min = std::numeric_limits<T>::min(),
                           T max = std::numeric_limits<T>::max()) {
  std::string what = min >= 0 && min <= 1 ? "a whole number of " + std::to_string(min) + " or more"
                                          : "a whole number";
  if (max != std::numeric_limits<T>::max()) what += " up to " + std::to_string(max);
  return CLI::Validator(
      [min, max, what](std::string& text) -> std::string {
        T value{};
        const char* end = text.data() + text.size();
        auto [ptr, ec] = std::from_chars(text.data(), end, value);
        if (ec == std::errc::result_out_of_range) return "\"" + text + "\" is too large";
        if (ec == std::errc() && ptr == end && value > max) {
          return "expected " + what + ", got \"" + text + "\"";
        }
        if (ec != std::errc() || ptr != end || value < min) {
          return "expected " + what + ", got \"" + text + "\"";
        }
        return {};
      },
      "", "WholeNumber");
}

const CLI::Validator kNotEmpty(
    [](std::string& text) { return text.empty() ? std::string("needs a value") : std::string(); },
    "", "NotEmpty");

// Options of every run, in play and in sim: each future one is one line here.
void AddRunOptions(CLI::App& command, SimOptions& o) {
  command.add_option("--seed", o.seed, "Seed of the run's one random source")
      ->type_name("S")
      ->check(WholeNumber<uint64_t>())
      ->capture_default_str();
  command.add_option("--frames", o.frames, "Frames to run, 1/60 s of game time each")
      ->type_name("F")
      ->check(WholeNumber<int64_t>(0))
      ->capture_default_str();
  command
      .add_option("--data-dir", o.dataDir,
                  "Directory of the saved progress (prefs.sqlite); sim without it keeps "
                  "progress in memory")
      ->type_name("D")
      ->check(kNotEmpty);
}

// Options of scripted, traced runs.
void AddSimOptions(CLI::App& sim, SimOptions& o) {
  sim.add_option("--trace", o.tracePath,
                 "Write the trace, one JSON object per line, to FILE "
                 "(- for standard output)")
      ->type_name("FILE")
      ->check(kNotEmpty);
  CLI::Option* input =
      sim.add_option("--input", o.inputPath, "Pointer script: a JSON list of pointer events")
          ->type_name("SCRIPT.json")
          ->check(kNotEmpty);
  sim.add_flag("--autoplay", o.autoplay, "Let the autoplay steer the user's player")
      ->excludes(input);
  sim.add_option("--positions", o.positions,
                 "Every N frames, a \"pos\" line per figure: players, the dog and the bone")
      ->type_name("N")
      ->check(WholeNumber<int>(1, SimOptions::kMaxPositionsEvery));
  sim.add_flag("--census", o.census,
               "Trace what the process holds at every level load (soak runs)");
  sim.add_option("--levels", o.levels,
                 "Play K levels with the autoplay, result panels included, then stop")
      ->type_name("K")
      ->check(WholeNumber<int>(1))
      ->excludes(input);
  CLI::Option* level =
      sim.add_option("--level", o.level, "Start at this stored level, in an in-memory store")
          ->type_name("N")
          ->check(WholeNumber<int>(1));
  // Progress on disk is never overwritten by a level chosen for one run.
  if (CLI::Option* dataDir = sim.get_option_no_throw("--data-dir")) level->excludes(dataDir);
}

// Options of the window, which only play opens.
void AddWindowOptions(CLI::App& app, SimOptions& o) {
  app.add_flag("--fullscreen", o.fullscreen, "Fill the screen instead of a window");
  app.add_option("--size", "Window size in points, e.g. 540x960 (the default)")
      ->type_name("WxH")
      ->check(CLI::Validator(
          [&o](std::string& text) -> std::string {
            int w = 0, h = 0;
            char x = 0, extra = 0;
            if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 ||
                (x != 'x' && x != 'X') || w < 1 || h < 1 || w > 16384 || h > 16384) {
              return "expected WIDTHxHEIGHT in points, e.g. 540x960, got \"" + text + "\"";
            }
            o.windowWidth = w;
            o.windowHeight = h;
            return {};
          },
          "", "WxH"));
  app.add_option("--screenshot", o.screenshotPath,
                 "Render --frames frames at 1/60 s each, write the last to FILE (PNG) and exit")
      ->type_name("FILE")
      ->check(kNotEmpty)
      ->needs(app.get_option("--frames"));
  app.add_flag("--autoplay", o.autoplay, "Let the autoplay play the user's side");
  CLI::Option* record =
      app.add_option("--record", o.recordPath,
                     "Record the session as an input script that sim replays (frames of "
                     "exactly 1/60 s)")
          ->type_name("FILE")
          ->check(kNotEmpty);
  // The reference a replay of the recording is compared with.
  app.add_option("--trace", o.tracePath, "With --record: the window's own trace, to FILE")
      ->type_name("FILE")
      ->check(kNotEmpty)
      ->needs(record);
}

std::string UsageLine(const CLI::App& command, const CLI::App& root) {
  std::string help = &command == &root ? command.help() : command.help(root.get_name());
  const std::string key = "Usage: ";
  size_t at = help.find(key);
  if (at == std::string::npos) return {};
  at += key.size();
  return "usage: " + help.substr(at, help.find('\n', at) - at);
}

// "--trace" given without "sim": say where it belongs instead of only that it was unexpected.
std::string Misplaced(const std::vector<std::string>& args, const CLI::App& root,
                      const CLI::App& sub) {
  for (const std::string& a : args) {
    std::string name = a.substr(0, a.find('='));
    if (name.rfind("--", 0) != 0 || root.get_option_no_throw(name)) continue;
    if (sub.get_option_no_throw(name)) {
      return "\n" + name + " is an option of \"" + root.get_name() + " " + sub.get_name() + "\"";
    }
  }
  return {};
}

}  // namespace

CommandLine CommandLine::Parse(const std::vector<std::string>& args) {
  CommandLine out;
  SimOptions& o = out.options;
  CLI::App app("Hot Bone: pass the bone before the dog catches you.", "hotbone");
  app.footer(
      "Exit status: 0 when the run ends, 1 when it fails while running, 2 for a bad argument "
      "or input file.");
  AddRunOptions(app, o);
  AddWindowOptions(app, o);
  CLI::App* sim = app.add_subcommand(
      "sim", "Run headless and scripted, writing a trace; the same seed and input replay it");
  AddRunOptions(*sim, o);
  AddSimOptions(*sim, o);
  CLI::App* balance = app.add_subcommand(
      "balance", "Play autoplay matches over levels in parallel and write a balance report");
  AddBalanceOptions(*balance, o.balance);
  // The subcommand being parsed, whose help and usage a refusal shows.
  auto chosen = [&]() -> CLI::App* {
    return balance->parsed() ? balance : sim->parsed() ? sim : nullptr;
  };

  std::vector<const char*> argv{"hotbone"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  try {
    app.parse(static_cast<int>(argv.size()), argv.data());
  } catch (const CLI::CallForHelp&) {
    out.action = Action::kHelp;
    out.text = chosen() ? chosen()->help(app.get_name()) : app.help();
    return out;
  } catch (const CLI::ParseError& e) {
    const CLI::App& failed = chosen() ? *chosen() : app;
    out.action = Action::kRefuse;
    std::string what = e.what();
    if (dynamic_cast<const CLI::ExtrasError*>(&e)) {
      // CLI11 lists the extras last to first; say them as they were typed.
      what = "unexpected argument";
      for (const std::string& extra : failed.remaining()) what += " \"" + extra + "\"";
    }
    out.text = what + (chosen() ? "" : Misplaced(args, app, *sim)) + "\n" + UsageLine(failed, app) +
               "\nRun \"hotbone" + (chosen() ? " " + chosen()->get_name() : "") +
               " --help\" for the options.";
    return out;
  }
  if (balance->parsed()) {
    o.mode = SimOptions::Mode::Balance;
    return out;
  }
  o.mode = sim->parsed() ? SimOptions::Mode::Sim : SimOptions::Mode::Play;
  o.framesGiven = (sim->parsed() ? sim->count("--frames") : app.count("--frames")) > 0;
  // The demo plays a whole match unless told how long to run.
  if (o.mode == SimOptions::Mode::Play && app.count("--frames") == 0) o.frames = kDemoFrames;
  if (o.levels > 0) {
    o.autoplay = true;
    // Room for every level to be decided and its panel left; the run ends before.
    if (sim->count("--frames") == 0) o.frames = static_cast<int64_t>(o.levels) * kDemoFrames;
  }
  return out;
}
