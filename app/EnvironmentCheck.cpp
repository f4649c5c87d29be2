/*
 * Tests the paths named by the environment variables and collects a line for each problem, so one
 * run can show several at once. File system errors count as "not there" instead of throwing.
 */
#include "app/EnvironmentCheck.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// The file every assets folder holds.
constexpr const char* kMainScene = "Scenes/Main.json";

// A variable set to nothing is treated as unset, so it is neither checked nor reported.
const char* Set(const char* name) {
  const char* v = std::getenv(name);
  return v && *v ? v : nullptr;
}

}  // namespace

std::string EnvironmentProblems() {
  std::string problems;
  std::error_code ec;
  if (const char* assets = Set("HOTBONE_ASSETS"); assets && !fs::is_directory(assets, ec)) {
    problems += std::string("HOTBONE_ASSETS=") + assets + ": no assets folder there\n";
  } else if (assets && !fs::exists(fs::path(assets) / kMainScene, ec) &&
             fs::exists(fs::path(assets) / "assets" / kMainScene, ec)) {
    // The checkout instead of its assets folder: a common slip.
    problems += std::string("HOTBONE_ASSETS=") + assets + ": not an assets folder (no " +
                kMainScene + "); did you mean " + (fs::path(assets) / "assets").string() + "?\n";
  }
  // Looked at only when HOTBONE_ASSETS is unset; otherwise a bad value here is passed over.
  if (const char* source = Set("HOTBONE_SOURCE_DIR");
      source && !Set("HOTBONE_ASSETS") && !fs::is_directory(fs::path(source) / "assets", ec)) {
    problems += std::string("HOTBONE_SOURCE_DIR=") + source + ": no assets folder in it\n";
  }
  for (const char* variable : {"HOTBONE_FONT", "HOTBONE_FALLBACK_FONT"}) {
    // is_regular_file says nothing about permission, so access is asked as well.
    if (const char* font = Set(variable);
        font && (!fs::is_regular_file(font, ec) || ::access(font, R_OK) != 0)) {
      problems += std::string(variable) + "=" + font + ": not a font file that can be read\n";
    }
  }
  return problems;
}
