/*
 * Declares the command line of the balance study on a CLI11 app. The numeric options bind no
 * variable: their validators parse the text and also store the result in BalanceOptions, so a
 * check that passes is what sets the field. The validators and the merge callback hold references
 * to the options, which must therefore outlive the parsing.
 */
#include "app/balance/BalanceCommand.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <filesystem>
#include <system_error>

namespace {

// Plain decimal digits for a whole number in [min, max]; false otherwise.
bool ParseWhole(std::string_view text, int min, int max, int& value) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // from_chars stops at the first character that is no digit, so "12x" fails on ptr != end; it
  // takes no leading space or plus sign either. A number out of range has already been written to
  // value by now, so value counts only when this returns true.
  return ec == std::errc() && ptr == end && !text.empty() && value >= min && value <= max;
}

// CLI11 takes an empty string as a pass and any other text as the error to show. The limits are
// copied into the validator, but target is held by reference.
CLI::Validator Whole(int min, int max, int& target) {
  return CLI::Validator(
      [min, max, &target](std::string& text) -> std::string {
        if (!ParseWhole(text, min, max, target)) {
          return "expected a whole number from " + std::to_string(min) + " to " +
                 std::to_string(max) + ", got \"" + text + "\"";
        }
        return {};
      },
      "", "Whole");
}

CLI::Validator OutDir() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        if (text.empty()) return "needs a value";
        std::error_code ec;
        // A path that does not exist passes, since the directory is created later. The error_code
        // overloads keep a failed lookup from throwing.
        if (std::filesystem::exists(text, ec) && !std::filesystem::is_directory(text, ec)) {
          return "\"" + text + "\" exists and is not a directory";
        }
        return {};
      },
      "", "DIR");
}

}  // namespace

CLI::App* AddBalanceOptions(CLI::App& balance, BalanceOptions& o) {
  balance.add_option("--levels", "Levels to play: a range A-B (1 <= A <= B) or a single level")
      ->type_name("A-B")
      ->check(CLI::Validator(
          [&o](std::string& text) -> std::string {
            // The first dash splits the text: "3-7" gives "3" and "7". "-5" has an empty first
            // half and "3-7-9" a second half of "7-9", and ParseWhole refuses both.
            const size_t dash = text.find('-');
            const std::string_view all(text);
            int a = 0, b = 0;
            // For a single level, (b = a) > 0 is there to copy a into b; it holds whenever
            // ParseWhole has accepted a as at least 1.
            const bool ok =
                dash == std::string::npos
                    ? ParseWhole(all, 1, BalanceOptions::kMaxLevel, a) && (b = a) > 0
                    : ParseWhole(all.substr(0, dash), 1, BalanceOptions::kMaxLevel, a) &&
                          ParseWhole(all.substr(dash + 1), 1, BalanceOptions::kMaxLevel, b) &&
                          a <= b;
            if (!ok) {
              return "expected a range of levels A-B with 1 <= A <= B, or one level, got \"" +
                     text + "\"";
            }
            // Both ends are stored only after the whole range has passed, so a refused range
            // leaves the earlier values.
            o.firstLevel = a;
            o.lastLevel = b;
            return {};
          },
          "", "A-B"));
  balance.add_option("--runs", "Matches per level; run r of level L plays seed L * 1000000 + r")
      ->type_name("N")
      ->check(Whole(1, BalanceOptions::kMaxRuns, o.runs));
  balance
      .add_option(
          "--jobs",
          "Matches played at once, each on a thread of its own (default: the cores available)")
      ->type_name("J")
      ->check(Whole(1, BalanceOptions::kMaxJobs, o.jobs));
  balance
      .add_option("--max-seconds",
                  "Cut a match off, undecided, this many seconds of game time after its level "
                  "loads (default 90)")
      ->type_name("S")
      ->check(Whole(1, BalanceOptions::kMaxSeconds, o.maxSeconds));
  balance
      .add_option("--shard",
                  "Play only slice K of N of the study and write its rows, for balance merge")
      ->type_name("K/N")
      ->check(CLI::Validator(
          [&o](std::string& text) -> std::string {
            const size_t slash = text.find('/');
            const std::string_view all(text);
            int k = 0, n = 0;
            // The npos test must come first, as slash + 1 would wrap to 0 without a slash. "2/8"
            // passes, "8/2" fails on k > n.
            if (slash == std::string::npos ||
                !ParseWhole(all.substr(0, slash), 1, BalanceOptions::kMaxShards, k) ||
                !ParseWhole(all.substr(slash + 1), 1, BalanceOptions::kMaxShards, n) || k > n) {
              return "expected slice K of N as K/N with 1 <= K <= N <= " +
                     std::to_string(BalanceOptions::kMaxShards) + ", got \"" + text + "\"";
            }
            o.shardIndex = k;
            o.shardCount = n;
            return {};
          },
          "", "K/N"));
  balance.add_option("--out", o.outDir, "Directory of the report, created when missing")
      ->type_name("DIR")
      ->capture_default_str()
      ->check(OutDir());

  CLI::App* merge = balance.add_subcommand(
      "merge", "Make the report of a study from the directories of its slices (--shard K/N)");
  merge->add_option("DIR", o.mergeDirs, "The slices' directories, every slice once")
      ->type_name("")
      ->required()
      ->check(CLI::ExistingDirectory.description(""));
  // Writes the same field as the --out of the parent command, so later code reads one outDir in
  // both cases.
  merge->add_option("--out", o.outDir, "Directory of the report, created when missing")
      ->type_name("DIR")
      ->capture_default_str()
      ->check(OutDir());
  // CLI11 calls this only when the subcommand was given, which is how the options tell a merge
  // from a study to play.
  merge->callback([&o] { o.merge = true; });
  return merge;
}
