#pragma once
#include "engine/math/Color.h"
#include "engine/math/Vec3.h"
#include "engine/scene/Component.h"

namespace engine {

class World;

/// A perspective camera. It looks along its transform's forward (+z); its right and up are
/// the screen's right and up. The aspect follows the screen's pixel size.
///
/// Viewport points run from (0, 0) at the bottom-left of the view to (1, 1) at the top-right;
/// their z is the distance in front of the camera along its view direction. Screen points are
/// the same in pixels.
class Camera : public Component {
 public:
  /// Vertical field of view. [Units: degrees] [Limit: 0..180, exclusive]
  float fieldOfView = 60.0f;
  /// [Units: m] [Limit: > 0]
  float nearClipPlane = 0.3f;
  /// [Units: m] [Limit: > nearClipPlane]
  float farClipPlane = 1000.0f;
  /// What the frame shows where nothing is drawn.
  Color backgroundColor{0.16f, 0.22f, 0.3f, 1.0f};

  /// Renders to this pixel size instead of the world's screen.
  void SetScreenSize(int width, int height);
  void UseWorldScreen() { overrideWidth_ = overrideHeight_ = 0; }
  int pixelWidth() const;
  int pixelHeight() const;
  /// Width over height.
  float aspect() const;

  /// A point exactly in the camera's plane (z = 0) is treated as just in front of it; points
  /// behind the camera come out mirrored, with a negative z.
  Vec3 WorldToViewportPoint(const Vec3& world) const;
  Vec3 WorldToScreenPoint(const Vec3& world) const;
  /// The world point at viewport (x, y) and distance z in front of the camera.
  Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
  Vec3 ScreenToWorldPoint(const Vec3& screen) const;
  Vec3 ViewportToScreenPoint(const Vec3& viewport) const;
  Vec3 ScreenToViewportPoint(const Vec3& screen) const;

  /// The enabled camera on an active object tagged "MainCamera", else the first enabled
  /// camera, or none.
  static Camera* main(const World* world);

  void OnEnable() override;
  void OnDisable() override;

 private:
  int overrideWidth_ = 0;
  int overrideHeight_ = 0;
};

}  // namespace engine
