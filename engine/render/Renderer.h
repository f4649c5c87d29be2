#pragma once
#include <cstddef>
#include <memory>
#include <string_view>

#include "engine/assets/AssetRef.h"
#include "engine/assets/Material.h"
#include "engine/math/Color.h"
#include "engine/scene/Component.h"

namespace engine {

/// Base of the components that draw their object, holding the material they draw with.
/// Data only: nothing here touches a window or a graphics backend.
class Renderer : public Component {
 public:
  /// The surface look, by resource path ("Material/unit1"); none draws the default look.
  AssetRef<Material> material;
  /// Multiplies the material's colour, so one material draws in many colours and still
  /// batches as one.
  Color tint = Color::White();
  /// Width of the line drawn around the silhouette; 0 draws none. [Units: m] [Limit: 0 to 1]
  float outlineWidth = 0.0f;
  /// Colour of that line.
  Color outlineColor{0.1f, 0.08f, 0.08f, 1.0f};

  /// Swaps to the material at resource path `path`, loaded through the resource cache, so the
  /// file is read only the first time any renderer asks for it. A path that gives no material
  /// is an error naming the path and the object; the renderer then keeps its material.
  bool SetMaterial(std::string_view path);
  /// Swaps to a material already at hand (one taken from another renderer, a designer field);
  /// none restores the default look.
  void SetMaterial(std::shared_ptr<const Material> asset);
  void SetMaterial(std::nullptr_t) { SetMaterial(std::shared_ptr<const Material>()); }
  /// Resource path of the material in use, or empty for the default look.
  std::string_view materialPath() const;
};

}  // namespace engine
