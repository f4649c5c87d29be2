/*
 * Declares the options with CLI11, parses the arguments and returns a run, a help text or a
 * refusal. The Add functions bind the options of the main command and its subcommands to fields of
 * one SimOptions, so values land there during parsing. Rules that span several options or depend
 * on the subcommand are partly declared with excludes and needs, and partly applied by hand after
 * the parse. Parse errors and hand-made refusals take the same route, so both end with a usage
 * line for the command concerned.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdio>
#include <limits>

#include "app/balance/BalanceCommand.h"
#include "app/balance/StudyPlan.h"

namespace {

/// 90 s of game time: the longest match of the shipped levels is decided within it.
constexpr int64_t kDemoFrames = 90 * 60;

// Plain decimal digits, at least `min` and within T. CLI11's own conversion takes hexadecimal,
// wraps "-1" into an unsigned value and clamps overflow; a seed or frame count is never meant
// that way.
template <typename T>
CLI::Validator WholeNumber(T min = std::numeric_limits<T>::min(),
                           T max = std::numeric_limits<T>::max()) {
  // The lower bound is spelled out only when it is 0 or 1: WholeNumber<int>(1) says "a whole
  // number of 1 or more", while the default for a signed type says just "a whole number".
  std::string what = min >= 0 && min <= 1 ? "a whole number of " + std::to_string(min) + " or more"
                                          : "a whole number";
  if (max != std::numeric_limits<T>::max()) what += " up to " + std::to_string(max);
  return CLI::Validator(
      [min, max, what](std::string& text) -> std::string {
        T value{};
        const char* end = text.data() + text.size();
        // from_chars stops at the first character it cannot use, so comparing ptr with end is what
        // rejects "12abc" and "0x10", the latter having stopped at "x" after reading 0. It accepts
        // no leading plus or blanks, and no minus sign for an unsigned type.
        auto [ptr, ec] = std::from_chars(text.data(), end, value);
        // Tested ahead of the general failure below, which would also catch an overflow but
        // describe it less exactly.
        if (ec == std::errc::result_out_of_range) return "\"" + text + "\" is too large";
        if (ec == std::errc() && ptr == end && value > max) {
          return "expected " + what + ", got \"" + text + "\"";
        }
        // Covers text that is not a number, trailing characters and values under the minimum, such
        // as "-5" where 0 is the least.
        if (ec != std::errc() || ptr != end || value < min) {
          return "expected " + what + ", got \"" + text + "\"";
        }
        // For a CLI11 validator an empty string means the value is accepted; other text is the
        // reason it is refused.
        return {};
      },
      "", "WholeNumber");
}

// Catches an option given with an empty value, as in "--trace=", which would otherwise look the
// same as one never given. The empty description keeps the validator's name out of the help text.
const CLI::Validator kNotEmpty(
    [](std::string& text) { return text.empty() ? std::string("needs a value") : std::string(); },
    "", "NotEmpty");

// Where the templates come from; a designer's copy instead of the shipped ones.
void AddAssetsOption(CLI::App& command, SimOptions& o) {
  // Shared by play, sim, balance and check. The folder has to exist at parse time, and the blanked
  // description keeps CLI11's own wording out of the help.
  command
      .add_option("--assets", o.assetsDir,
                  "Assets folder to use instead of the shipped one (as HOTBONE_ASSETS)")
      ->type_name("DIR")
      ->check(CLI::ExistingDirectory.description(""));
}

// Options of every run, in play and in sim: each future one is one line here.
void AddRunOptions(CLI::App& command, SimOptions& o) {
  // Called for the main command and again for sim, with both sets bound to the same fields. The
  // defaults shown in the help are whatever `o` holds at the time of this call.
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
  CLI::Option* level = command
                           .add_option("--level", o.level,
                                       "Start at this stored level, with progress kept in memory")
                           ->type_name("N")
                           ->check(WholeNumber<int>(1));
  // Progress on disk is never overwritten by a level chosen for one run.
  level->excludes(command.get_option("--data-dir"));
  AddAssetsOption(command, o);
}

// Options of scripted, traced runs.
void AddSimOptions(CLI::App& sim, SimOptions& o) {
  sim.add_option("--trace", o.tracePath,
                 "Write the trace, one JSON object per line, to FILE "
                 "(- for standard output)")
      ->type_name("FILE")
      ->check(kNotEmpty);
  // Kept in a variable because --autoplay and --levels below both exclude it: the user's player is
  // steered either by a script or by the autoplay.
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
}

// Options of the window, which only play opens.
void AddWindowOptions(CLI::App& app, SimOptions& o) {
  app.add_flag("--fullscreen", o.fullscreen, "Fill the screen instead of a window");
  app.add_flag("--gles", o.gles, "Draw through OpenGL ES 3.0 (the phone's and the browser's)");
  app.add_option("--msaa", o.msaa,
                 "Samples per pixel for smooth edges: 0 (none), 2, 4 (the default) or 8 (fewer "
                 "where the display refuses them); a "
                 "software rasteriser draws without unless this is given")
      ->type_name("N")
      ->check(CLI::IsMember({0, 2, 4, 8}));
  // No field is bound to this option; the validator itself splits the text and stores both
  // numbers.
  app.add_option("--size", "Window size in points, e.g. 540x960 (the default)")
      ->type_name("WxH")
      ->check(CLI::Validator(
          [&o](std::string& text) -> std::string {
            int w = 0, h = 0;
            char x = 0, extra = 0;
            // Exactly three conversions are wanted: "540x960" gives three, "540x" gives two, and
            // "540x960p" fills `extra` as a fourth and is refused. Each side must be 1 to 16384.
            if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 ||
                (x != 'x' && x != 'X') || w < 1 || h < 1 || w > 16384 || h > 16384) {
              return "expected WIDTHxHEIGHT in points, e.g. 540x960, got \"" + text + "\"";
            }
            o.windowWidth = w;
            o.windowHeight = h;
            return {};
          },
          "", "WxH"));
  // Relies on AddRunOptions having run on the same command, because get_option throws when
  // --frames has not been added.
  app.add_option("--screenshot", o.screenshotPath,
                 "Render --frames frames at 1/60 s each, write the last to FILE (PNG) and exit")
      ->type_name("FILE")
      ->check(kNotEmpty)
      ->needs(app.get_option("--frames"));
  app.add_flag("--autoplay", o.autoplay, "Let the autoplay play the user's side");
  // Held so that --trace below can require it. Sim's own --trace is a separate option that writes
  // to the same field but stands alone.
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
  // A subcommand of a subcommand is named after both.
  const CLI::App* parent = command.get_parent();
  // CLI11 puts this prefix before the command's own name. For merge it is "hotbone balance",
  // giving "hotbone balance merge"; for sim it is just "hotbone".
  const std::string prefix =
      parent && parent != &root ? root.get_name() + " " + parent->get_name() : root.get_name();
  std::string help = &command == &root ? command.help() : command.help(prefix);
  const std::string key = "Usage: ";
  // The usage line is cut out of the full help, from after "Usage: " to the end of that line. A
  // help text without that key gives an empty string.
  size_t at = help.find(key);
  if (at == std::string::npos) return {};
  at += key.size();
  return "usage: " + help.substr(at, help.find('\n', at) - at);
}

// "--trace" given without "sim": say where it belongs instead of only that it was unexpected.
std::string Misplaced(const std::vector<std::string>& args, const CLI::App& root,
                      const CLI::App& sub) {
  for (const std::string& a : args) {
    // "--trace=out.txt" is cut to "--trace" before the lookup. Options the main command knows are
    // passed over, and the first one that belongs to `sub` is reported.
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
  // A reference into `out`, so everything the parser writes is already part of the result that is
  // returned.
  SimOptions& o = out.options;
  CLI::App app("Hot Bone: pass the bone before the dog catches you.", "hotbone");
  app.footer(
      "Exit status: 0 when the run ends, 1 when it fails while running, 2 for a bad argument "
      "or input file, 3 when another game holds the data directory.");
  AddRunOptions(app, o);
  AddWindowOptions(app, o);
  CLI::App* sim = app.add_subcommand(
      "sim", "Run headless and scripted, writing a trace; the same seed and input replay it");
  AddRunOptions(*sim, o);
  AddSimOptions(*sim, o);
  CLI::App* balance = app.add_subcommand(
      "balance", "Play autoplay matches over levels in parallel and write a balance report");
  CLI::App* merge = AddBalanceOptions(*balance, o.balance);
  AddAssetsOption(*balance, o);
  CLI::App* check = app.add_subcommand(
      "check", "Check templates (every level when none is named) and list every problem");
  check
      ->add_option("TEMPLATE", o.checkTemplates,
                   "Resource path of a template, e.g. Level/Level_2 (default: every level)")
      ->type_name("TEMPLATE");
  AddAssetsOption(*check, o);
  // The subcommand being parsed, whose help and usage a refusal shows.
  auto chosen = [&]() -> CLI::App* {
    // merge is asked first because it is a subcommand of balance: when it is parsed, balance is
    // parsed as well and would hide it.
    return merge->parsed()     ? merge
           : balance->parsed() ? balance
           : sim->parsed()     ? sim
           : check->parsed()   ? check
                               : nullptr;
  };
  // Builds the whole refusal: the reason, a hint about a misplaced option when no subcommand was
  // chosen, the usage line and how to get help. It sets the action too, so callers only have to
  // return its result.
  auto refuse = [&](const std::string& what) {
    const CLI::App& failed = chosen() ? *chosen() : app;
    out.action = Action::kRefuse;
    out.text = what + (chosen() ? "" : Misplaced(args, app, *sim)) + "\n" + UsageLine(failed, app) +
               "\nRun \"hotbone" +
               (chosen() == merge ? " balance merge"
                : chosen()        ? " " + chosen()->get_name()
                                  : "") +
               " --help\" for the options.";
    return out;
  };

  // The parser expects a program name in front. The pointers refer to the strings in `args`, which
  // must outlive the parse.
  std::vector<const char*> argv{"hotbone"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  // CLI11 reports help requests and errors by exception. Its help exception derives from
  // ParseError, so it has to be caught ahead of it or --help would end as a refusal.
  try {
    app.parse(static_cast<int>(argv.size()), argv.data());
  } catch (const CLI::CallForHelp&) {
    out.action = Action::kHelp;
    out.text = chosen() == merge ? merge->help(app.get_name() + " " + balance->get_name())
               : chosen()        ? chosen()->help(app.get_name())
                                 : app.help();
    return out;
  } catch (const CLI::ParseError& e) {
    std::string what = e.what();
    if (dynamic_cast<const CLI::ExtrasError*>(&e)) {
      // CLI11 lists the extras last to first; say them as they were typed.
      what = "unexpected argument";
      // The leftovers are kept by the command that met them, so the chosen subcommand is asked
      // rather than always the main one.
      for (const std::string& extra : (chosen() ? *chosen() : app).remaining()) {
        what += " \"" + extra + "\"";
      }
    }
    return refuse(what);
  }
  if (balance->parsed()) {
    o.mode = SimOptions::Mode::Balance;
    // A merge plays nothing: the study comes from its slices.
    if (merge->parsed()) {
      // These options sit on balance, merge's parent, so the parser accepts them next to merge and
      // they have to be refused by hand.
      for (const char* name : {"--levels", "--runs", "--jobs", "--max-seconds", "--shard"}) {
        if (balance->count(name) > 0) {
          return refuse(std::string(name) + " belongs to the study's runs, not to its merge");
        }
      }
      return out;
    }
    // Checked here instead of being marked as required in CLI11, because balance is also parsed
    // for a merge, which must do without them.
    for (const char* name : {"--levels", "--runs"}) {
      if (balance->count(name) == 0) return refuse(std::string(name) + " is required");
    }
    // The limit applies to the matches of this run, not of the whole study, so a study that is too
    // large can still be played one shard at a time.
    if (const Study study = Study::Of(o.balance);
        study.sliceCount() > BalanceOptions::kMaxMatchesPerRun) {
      return refuse("the study is " + std::to_string(study.matchCount()) + " matches, " +
                    std::to_string(study.sliceCount()) + " of them in this run: more than " +
                    std::to_string(BalanceOptions::kMaxMatchesPerRun) +
                    ", which one run plays; play it in slices (--shard K/N)");
    }
    return out;
  }
  if (check->parsed()) {
    o.mode = SimOptions::Mode::Check;
    return out;
  }
  o.mode = sim->parsed() ? SimOptions::Mode::Sim : SimOptions::Mode::Play;
  // The main command and sim each have a --frames option of their own, so the count comes from
  // whichever one was parsed.
  o.framesGiven = (sim->parsed() ? sim->count("--frames") : app.count("--frames")) > 0;
  o.msaaGiven = app.count("--msaa") > 0;
  // The demo plays a whole match unless told how long to run.
  if (o.mode == SimOptions::Mode::Play && app.count("--frames") == 0) o.frames = kDemoFrames;
  // Only sim sets this field, since balance has already returned with settings of its own.
  // --levels 3 switches the autoplay on and, without --frames, allows 3 * 5400 = 16200 frames.
  if (o.levels > 0) {
    o.autoplay = true;
    // Room for every level to be decided and its panel left; the run ends before.
    if (sim->count("--frames") == 0) o.frames = static_cast<int64_t>(o.levels) * kDemoFrames;
  }
  return out;
}
