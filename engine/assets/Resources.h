#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/Asset.h"
#include "engine/assets/Prefab.h"

namespace engine {

class FieldSource;

/// Loads assets by resource path ("Level/Level_1" is <root>/Level/Level_1.json) and keeps each
/// parsed asset for the rest of the run. A missing resource gives none and a log line; bad
/// content gives none and an error naming the file, the object path and the field.
class Resources {
 public:
  /// The assets folder: $<prefix>ASSETS, else $<prefix>SOURCE_DIR/assets (the variables
  /// named after the program, ProgramNames.h), else the folder set by SetRoot (the executable's
  /// own: beside it when installed, else its source tree), else
  /// ./assets. The one answer for every loader, animator controllers included.
  static const std::string& Root();
  static void SetRoot(std::string root);

  /// Any asset: an object template, or a file whose "asset" member names a registered kind.
  static std::shared_ptr<const Asset> Load(std::string_view path);
  template <typename T>
  static std::shared_ptr<const T> Load(std::string_view path) {
    return std::dynamic_pointer_cast<const T>(Load(path));
  }
  static std::shared_ptr<const Prefab> LoadPrefab(std::string_view path) {
    return Load<Prefab>(path);
  }
  /// Whether `path` names a file inside the assets folder: relative, '/'-separated, without
  /// empty, "." or ".." parts. Content may name nothing outside it.
  static bool IsResourcePath(std::string_view path);
  /// How every reader refuses a path that IsResourcePath refuses.
  static std::string NotAResourcePath(std::string_view path);
  /// The file a resource path names (check IsResourcePath first).
  static std::string FileOf(std::string_view path);
  /// Whether a resource file exists, without loading it.
  static bool Exists(std::string_view path);
  /// The message of the last failed load, for tests and tools.
  static const std::string& lastError();

  using Loader = std::function<std::shared_ptr<Asset>(
      const FieldSource& data, const std::string& sourceName, std::string& error)>;
  /// Files with {"asset": kind, ...} are built by the loader registered for kind.
  static void RegisterLoader(std::string kind, Loader loader);
  /// Parses the resource's file anew and, when it loads, caches it in place of the old one:
  /// later loads get the new one, objects built from the old one keep theirs. When it does
  /// not load, the old one stays and `error` says why (the file, the object path and the
  /// field); nothing is logged, as a designer's edit in progress is not a failure of the run.
  static bool Reload(std::string_view path, std::string& error);
  /// Forgets every parsed asset (tests that rewrite files).
  static void ClearCache();
};

}  // namespace engine
