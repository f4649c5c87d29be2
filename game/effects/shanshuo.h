#pragma once
#include <cstdint>
#include <memory>

#include "engine/assets/Material.h"
#include "engine/scene/Component.h"

/// Flashes its object white a few times, puts its own material back and removes itself
/// (the scene object stays). Step i shows white when i is odd, the own material when even.
class shanshuo : public engine::Component {
 public:
  /// The object's own material, taken before the first frame.
  std::shared_ptr<const engine::Material> CurMaterial;
  /// The flash colour, "Effects/white".
  std::shared_ptr<const engine::Material> TempMaterial;
  /// Seconds per flash step. [Units: s] [Limit: >= 0]
  float cycle = 0.1f;
  /// Number of flash steps.
  int32_t times = 6;

  void Start() override;

 private:
  /// Shows step `i` (the own material once every step is done), then waits for the next.
  void Flash(int32_t i);
  void Show(const std::shared_ptr<const engine::Material>& look);
};
