/*
 * Moves a virtual camera towards its target with damping, then holds the result inside a box.
 * UpdateCameraState damps point_ and writes only a confined copy to the transform, so the clamping
 * does not feed back into the follow. The transform version noted after each update lets Seed tell
 * its own placement from a move made elsewhere.
 */
#include "engine/camera/VirtualCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/CameraSystem.h"
#include "engine/input/Screen.h"
#include "engine/math/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

// ln(100): after `damping` seconds 1 % of the distance is left.
constexpr float kLn100 = 4.605170186f;

}  // namespace

float VirtualCamera::DampFraction(float damping, float dt) {
  // Tested before dt, so a rigid axis follows even in a frame where no time passes.
  if (damping <= 0.0f) return 1.0f;
  if (dt <= 0.0f) return 0.0f;
  // Steps combine without depending on the frame rate: with damping 1, dt 0.5 covers 90 %, and two
  // such steps leave 0.1 * 0.1 = 1 %.
  return 1.0f - std::exp(-kLn100 * dt / damping);
}

void VirtualCamera::SetFollow(Transform* target) {
  follow = target ? target->gameObject() : nullptr;
}

Transform* VirtualCamera::followTarget() const {
  GameObject* go = follow.get();
  return go ? go->transform() : nullptr;
}

void VirtualCamera::Seed() {
  const Transform* t = transform();
  if (!seeded_ || t->worldVersion() != writtenVersion_) {
    point_ = t->position();
    seeded_ = true;
  }
}

void VirtualCamera::OnTargetObjectWarped(Transform* target, const Vec3& delta) {
  if (!target || target != followTarget()) return;
  Seed();
  point_ += delta;
}

void VirtualCamera::UpdateCameraState(float dt) {
  Seed();
  if (const Transform* target = followTarget()) {
    const Vec3 desired = target->position() + followOffset;
    const float damping[3] = {xDamping, yDamping, zDamping};
    for (int i = 0; i < 3; ++i) {
      const float f = snapNext_ ? 1.0f : DampFraction(damping[i], dt);
      point_[i] += (desired[i] - point_[i]) * f;
    }
  }
  // Cleared even without a target, so a Snap lasts for one update only.
  snapNext_ = false;

  Vec3 placed = point_;
  Transform* t = transform();
  if (const BoxCollider* box = confiner.get()) {
    const Bounds b = box->bounds();
    placed = b.ClosestPoint(placed);
    if (confineScreenEdges) placed.x = EdgeConfinedX(b, placed, t->forward());
    if (confineScreenDepth) placed.z = DepthConfinedZ(b, placed, t->forward());
  }
  if (!(t->position() == placed)) t->SetPosition(placed);
  // Read after the write, so the camera's own move does not look like an outside one.
  writtenVersion_ = t->worldVersion();
}

float VirtualCamera::EdgeConfinedX(const Bounds& b, const Vec3& at, const Vec3& forward) const {
  if (forward.y > -1e-3f) return at.x;  // not looking down: no floor to measure on
  // Length of the centre ray down to the box's floor: 10 m up with forward.y = -0.5 gives 20 m.
  const float distance = (at.y - b.min().y) / -forward.y;
  const Screen& screen = Screen::Of(world());
  const float aspect = static_cast<float>(screen.width()) / static_cast<float>(screen.height());
  const float half = distance * std::tan(fieldOfView * 0.5f * mathf::kDeg2Rad) * aspect;
  const float lookX = at.x + forward.x * distance;
  const float lo = b.min().x + half, hi = b.max().x - half;
  // Crossed limits mean the view is wider than the box; std::clamp also requires lo <= hi.
  const float x = lo > hi ? (b.min().x + b.max().x) * 0.5f : std::clamp(lookX, lo, hi);
  // Shifts the camera by as much as its look point moved: limits of -6 and 6 with lookX = 8 move
  // it by -2.
  return at.x + (x - lookX);
}

float VirtualCamera::DepthConfinedZ(const Bounds& b, const Vec3& at, const Vec3& forward) const {
  if (forward.y > -1e-3f) return at.z;
  const float height = at.y - b.min().y;
  const float pitch =
      std::atan2(-forward.y, std::sqrt(forward.x * forward.x + forward.z * forward.z));
  const float halfTan = std::tan(fieldOfView * 0.5f * mathf::kDeg2Rad);
  // How far ahead along z (behind when negative) a screen row meets the floor.
  auto reach = [&](float row) {
    const float below = pitch + std::atan((2.0f * row - 1.0f) * halfTan);
    // At 45 degrees below the horizon and 10 m up, the reach is 10 m. The lower bound on the sine
    // gives rows at or above the horizon a huge reach instead of a division by zero.
    return height * std::cos(below) / std::max(1e-4f, std::sin(below));
  };
  // A row meets the floor at the camera's z plus its reach, so subtracting the reach turns each
  // face into a limit for the camera.
  const float hi = b.max().z - reach(depthRows.x);
  const float lo = b.min().z + depthNearInset - reach(depthRows.y);
  return lo > hi ? (lo + hi) * 0.5f : std::clamp(at.z, lo, hi);
}

void VirtualCamera::OnEnable() {
  if (auto* system = world()->GetService<CameraSystem>()) system->Register(this);
}

void VirtualCamera::OnDisable() {
  if (auto* system = world()->GetService<CameraSystem>()) system->Unregister(this);
}

}  // namespace engine
