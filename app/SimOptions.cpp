/*
 * Reads the command line in one pass from left to right over the struct's defaults, and stops at
 * the first bad argument with a message in error and no options returned.
 */
#include "app/SimOptions.h"

#include <charconv>

namespace {

template <typename T>
bool ParseNumber(const std::string& text, T& out, T min) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  // The whole text must be the number: "12x" stops short of end, and an empty or overflowing one
  // sets ec.
  return ec == std::errc() && ptr == end && out >= min;
}

}  // namespace

const char* SimOptions::Usage() {
  return "usage: hotbone [sim [--seed S] [--frames F] [--data-dir D] [--trace FILE|-] "
         "[--input SCRIPT.json]]";
}

std::optional<SimOptions> SimOptions::Parse(const std::vector<std::string>& args,
                                            std::string& error) {
  SimOptions o;
  size_t i = 0;
  // The mode word counts only in first place; later it is an unknown argument.
  if (i < args.size() && args[i] == "sim") {
    o.mode = Mode::Sim;
    ++i;
  }
  for (; i < args.size(); ++i) {
    const std::string& flag = args[i];
    if (flag != "--seed" && flag != "--frames" && flag != "--data-dir" && flag != "--trace" &&
        flag != "--input") {
      error = "unknown argument \"" + flag + "\"";
      return std::nullopt;
    }
    if (i + 1 >= args.size() || args[i + 1].empty()) {
      error = flag + " needs a value";
      return std::nullopt;
    }
    // Steps onto the value, so the loop's own ++i lands on the next flag.
    const std::string& value = args[++i];
    if (flag == "--seed") {
      if (!ParseNumber<uint64_t>(value, o.seed, 0)) {
        error = "--seed needs a whole number, got \"" + value + "\"";
        return std::nullopt;
      }
    } else if (flag == "--frames") {
      if (!ParseNumber<int64_t>(value, o.frames, 0)) {
        error = "--frames needs a whole number of 0 or more, got \"" + value + "\"";
        return std::nullopt;
      }
    } else if (flag == "--data-dir") {
      o.dataDir = value;
    } else if (flag == "--trace") {
      o.tracePath = value;
    } else {
      // Only --input can get here, as the check above turned unknown names away.
      o.inputPath = value;
    }
  }
  return o;
}
