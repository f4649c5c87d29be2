#pragma once
#include <cstdint>
#include <string>
#include <vector>

/// Watches the level and panel templates (Level/*.json, UI/*.json under the assets folder) and
/// reloads each one that changed on disk into the resource cache, so the next level start or
/// panel uses it. A template that does not load keeps the old one in the cache; `error` then
/// says what is wrong with it (its file, object and field) until it is mended, and the log
/// (standard error) hears each new error once.
class TemplateWatcher {
 public:
  /// Lists the templates and notes how they are now. The asset root must be set.
  TemplateWatcher();

  /// Reloads the templates changed since the last look; true when any was reloaded. A file
  /// looked at, not changed, costs one stat() and allocates nothing.
  bool Poll();

  /// What is wrong with the templates that failed to reload, one per line; empty when none.
  const std::string& error() const { return error_; }
  size_t watched() const { return files_.size(); }

 private:
  struct File {
    std::string resource;  // "Level/Level_1"
    std::string path;      // its file
    int64_t modified = 0;  // [Units: ns since the epoch]
    int64_t size = -1;
    std::string error;  // why its last reload failed; empty when it loaded
  };
  static void Look(const File& file, int64_t& modified, int64_t& size);

  std::vector<File> files_;
  std::string error_;
};
