#include "engine/animation/ClipChannel.h"

#include <array>
#include <cmath>

namespace engine {

namespace {

// Quat::Euler with the zero axes skipped; most joints swing about one axis only.
Quat EulerFast(const Vec3& deg) {
  Quat q = Quat::Identity();
  auto axis = [](float d, int a) {
    float half = d * (mathf::kDeg2Rad * 0.5f);
    float s = std::sin(half);
    Quat r{0.0f, 0.0f, 0.0f, std::cos(half)};
    (a == 0 ? r.x : a == 1 ? r.y : r.z) = s;
    return r;
  };
  // Same order as Quat::Euler: y * x * z.
  if (deg.y != 0.0f) q = axis(deg.y, 1);
  if (deg.x != 0.0f) q = q * axis(deg.x, 0);
  if (deg.z != 0.0f) q = q * axis(deg.z, 2);
  return q;
}

}  // namespace

float ClipChannel::Evaluate(float u) const {
  if (shape == Shape::Sine) {
    return bias + amplitude * std::sin(2.0f * mathf::kPi * (cycles * u + phase));
  }
  if (keys.empty()) return 0.0f;
  if (u <= keys.front().x) return keys.front().y;
  for (size_t i = 1; i < keys.size(); ++i) {
    const Vec2& b = keys[i];
    if (u <= b.x) {
      const Vec2& a = keys[i - 1];
      float t = b.x > a.x ? (u - a.x) / (b.x - a.x) : 1.0f;
      t = t * t * (3.0f - 2.0f * t);  // ease in and out, so keyed swings start and stop softly
      return a.y + (b.y - a.y) * t;
    }
  }
  return keys.back().y;
}

void SampleClip(std::span<const ClipChannel> channels, const Rig& rig, float u, Pose& out) {
  out.Reset(rig);
  std::array<Vec3, Rig::kMaxJoints> euler{};
  std::array<bool, Rig::kMaxJoints> rotated{};
  for (const ClipChannel& c : channels) {
    float v = c.Evaluate(u);
    if (c.target == ClipChannel::Target::Rotate) {
      euler[c.joint][c.axis] += v;
      rotated[c.joint] = true;
    } else {
      out[c.joint].offset[c.axis] += v;
    }
  }
  for (int i = 0; i < out.size(); ++i) {
    if (rotated[i]) out[i].rotation = EulerFast(euler[i]);
  }
}

}  // namespace engine
