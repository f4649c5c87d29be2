#pragma once
#include <string>
#include <string_view>

namespace engine {

/// What the program calls itself, told to the engine once by the executable before anything
/// else runs. The engine names what the user sees after it and knows no name of its own.
struct ProgramNames {
  /// The user's data folder ($XDG_DATA_HOME/<name>), its lock file (<name>.lock) and the
  /// prefix of the page's hooks in a browser (Module.<name>SyncSaves). Empty: no data folder.
  std::string name;
  /// The window's title.
  std::string title;
  /// Prefix of the environment variables the engine reads: <prefix>ASSETS, <prefix>FONT, ...
  /// Empty: the engine reads none.
  std::string variablePrefix;

  /// Sets the program's names; later calls replace them (tests).
  static void Set(ProgramNames names);
  /// The names set, or all empty.
  static const ProgramNames& Get();

  /// The environment variable <prefix><what>, e.g. with the prefix "DEMO_", Variable("ASSETS")
  /// reads DEMO_ASSETS.
  static std::string VariableName(std::string_view what);
  /// Its value when set and not empty, else null; always null without a prefix.
  static const char* Variable(std::string_view what);
};

}  // namespace engine
