#pragma once
#include <cstdint>

#include "engine/assets/AssetRef.h"
#include "engine/assets/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Object.h"

/// Alternates its object's material between two, every 0.2 s once DoBlink() is called.
class Blink : public engine::Component {
 public:
  engine::AssetRef<engine::Material> material;
  engine::AssetRef<engine::Material> toMaterial;
  /// The object's renderer, found before the first frame.
  engine::Ref<engine::Renderer> meshRenderer;
  /// Which material is on: 1 means `toMaterial`.
  int32_t idx = 0;

  void Start() override;
  /// Starts blinking for the rest of the component's life. Each call starts one more
  /// independent loop.
  void DoBlink();

 private:
  void Toggle();
};
