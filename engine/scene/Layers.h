#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Named layers 0..31 (the physics collision matrix and ray masks use them) and named tags.
/// Layer names come from the project settings; a few engine defaults exist from the start.
class Layers {
 public:
  static constexpr int kCount = 32;

  /// -1 for an unknown name.
  static int NameToLayer(std::string_view name);
  static const std::string& LayerToName(int layer);
  /// Gives `layer` a name; returns false when the layer is out of range.
  static bool Define(int layer, std::string_view name);
  /// Mask of the named layers; unknown names add nothing.
  static uint32_t GetMask(std::initializer_list<std::string_view> names);

  /// The named layers and the tags, for messages about an unknown one.
  static std::vector<std::string> LayerNames();
  static std::vector<std::string> TagNames();

  static bool IsTagDefined(std::string_view tag);
  static void DefineTag(std::string_view tag);
  /// Back to the engine defaults (tests).
  static void Reset();
};

}  // namespace engine
