#pragma once
#include <string>
#include <vector>

namespace engine {

/// Project-wide names that templates rely on: layers, tags and which layers collide.
/// Read from <assets>/ProjectSettings.json before the first template is parsed.
struct ProjectSettings {
  struct LayerPair {
    int a = 0;
    int b = 0;
    bool collide = true;
  };
  std::vector<LayerPair> layerCollisions;

  /// Loads once (later calls return the loaded settings); defines the layers and tags.
  static const ProjectSettings& Get();
  /// Parses settings text, defining layers and tags; false with `error` set on bad content.
  static bool Apply(const std::string& text, const std::string& sourceName, ProjectSettings& out,
                    std::string& error);
  /// Reads `file` and applies it; `missing` tells a file that is not there.
  static bool ReadFile(const std::string& file, ProjectSettings& out, std::string& error,
                       bool* missing = nullptr);

 private:
  static void Load(ProjectSettings& settings);
};

}  // namespace engine
