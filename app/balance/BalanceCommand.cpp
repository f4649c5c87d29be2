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
  return ec == std::errc() && ptr == end && !text.empty() && value >= min && value <= max;
}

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

}  // namespace

void AddBalanceOptions(CLI::App& balance, BalanceOptions& o) {
  balance.add_option("--levels", "Levels to play: a range A-B (1 <= A <= B) or a single level")
      ->type_name("A-B")
      ->required()
      ->check(CLI::Validator(
          [&o](std::string& text) -> std::string {
            const size_t dash = text.find('-');
            const std::string_view all(text);
            int a = 0, b = 0;
            const bool ok = dash == std::string::npos
                                ? ParseWhole(all, 1, 1000000, a) && (b = a) > 0
                                : ParseWhole(all.substr(0, dash), 1, 1000000, a) &&
                                      ParseWhole(all.substr(dash + 1), 1, 1000000, b) && a <= b;
            if (!ok) {
              return "expected a range of levels A-B with 1 <= A <= B, or one level, got \"" +
                     text + "\"";
            }
            o.firstLevel = a;
            o.lastLevel = b;
            return {};
          },
          "", "A-B"));
  balance.add_option("--runs", "Matches per level, with seeds 1 to N")
      ->type_name("N")
      ->required()
      ->check(Whole(1, BalanceOptions::kMaxRuns, o.runs));
  balance
      .add_option("--jobs",
                  "Matches played at once, each in its own process (default: the cores available)")
      ->type_name("J")
      ->check(Whole(1, BalanceOptions::kMaxJobs, o.jobs));
  balance.add_option("--out", o.outDir, "Directory of the report, created when missing")
      ->type_name("DIR")
      ->capture_default_str()
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            if (text.empty()) return "needs a value";
            std::error_code ec;
            if (std::filesystem::exists(text, ec) && !std::filesystem::is_directory(text, ec)) {
              return "\"" + text + "\" exists and is not a directory";
            }
            return {};
          },
          "", "DIR"));
}
