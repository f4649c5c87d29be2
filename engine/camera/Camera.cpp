/*
 * Converts points between world, viewport and screen space and finds the main camera. The viewport
 * conversions do the projection, and the screen ones build on them by scaling with the pixel size.
 * Enabling and disabling keep the CameraSystem's list current; main asks that service first and
 * searches the world only when there is none.
 */
#include "engine/camera/Camera.h"

#include <cmath>
#include <vector>

#include "engine/camera/CameraSystem.h"
#include "engine/input/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

// Half the view's height at distance 1.
float HalfHeight(float fovDeg) { return std::tan(0.5f * fovDeg * mathf::kDeg2Rad); }

}  // namespace

void Camera::SetScreenSize(int width, int height) {
  // At least 1, because 0 stands for "use the world's screen" and aspect divides by the height.
  overrideWidth_ = width < 1 ? 1 : width;
  overrideHeight_ = height < 1 ? 1 : height;
}

int Camera::pixelWidth() const {
  return overrideWidth_ > 0 ? overrideWidth_ : Screen::Of(gameObject() ? world() : nullptr).width();
}

int Camera::pixelHeight() const {
  return overrideHeight_ > 0 ? overrideHeight_
                             : Screen::Of(gameObject() ? world() : nullptr).height();
}

float Camera::aspect() const {
  return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}

Vec3 Camera::WorldToViewportPoint(const Vec3& p) const {
  const Transform* t = transform();
  Vec3 v = t->rotation().Inverse() * (p - t->position());
  float z = v.z;
  // Only the divisor is moved off zero; the z returned below is still the true depth.
  if (std::fabs(z) < 1e-6f) z = 1e-6f;
  const float hh = HalfHeight(fieldOfView);
  const float hw = hh * aspect();
  // With a 90 degree view and aspect 1, (5, 0, 10) in camera space gives x = 0.5 + 0.5 * 5 / 10 =
  // 0.75 and y = 0.5.
  return {0.5f + 0.5f * v.x / (z * hw), 0.5f + 0.5f * v.y / (z * hh), v.z};
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& vp) const {
  const Transform* t = transform();
  const float hh = HalfHeight(fieldOfView);
  const float hw = hh * aspect();
  // Undoes the projection: x = 0.75 at z = 10 gives (1.5 - 1) * 10 = 5. At z = 0 any x and y yield
  // the camera's own position.
  Vec3 local{(vp.x * 2.0f - 1.0f) * hw * vp.z, (vp.y * 2.0f - 1.0f) * hh * vp.z, vp.z};
  return t->position() + t->rotation() * local;
}

Vec3 Camera::ViewportToScreenPoint(const Vec3& vp) const {
  return {vp.x * static_cast<float>(pixelWidth()), vp.y * static_cast<float>(pixelHeight()), vp.z};
}

Vec3 Camera::ScreenToViewportPoint(const Vec3& sp) const {
  return {sp.x / static_cast<float>(pixelWidth()), sp.y / static_cast<float>(pixelHeight()), sp.z};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& p) const {
  return ViewportToScreenPoint(WorldToViewportPoint(p));
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& sp) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(sp));
}

Camera* Camera::main(const World* world) {
  if (!world) return nullptr;
  if (const auto* system = world->GetService<CameraSystem>()) return system->mainCamera();
  std::vector<Camera*> all;
  world->FindObjectsOfType<Camera>(all);
  Camera* first = nullptr;
  for (Camera* c : all) {
    if (!c->enabled()) continue;
    if (c->gameObject()->CompareTag("MainCamera")) return c;
    if (!first) first = c;
  }
  return first;
}

void Camera::OnEnable() {
  // Without the service nothing is recorded; CameraSystem::Attach picks up cameras enabled before
  // it.
  if (auto* system = world()->GetService<CameraSystem>()) system->Register(this);
}

void Camera::OnDisable() {
  if (auto* system = world()->GetService<CameraSystem>()) system->Unregister(this);
}

}  // namespace engine
