#include "engine/puppet/PuppetMaster.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/puppet/BehaviourPuppet.h"
#include "engine/puppet/FitRotation.h"
#include "engine/puppet/PuppetSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

constexpr float kGravity = -9.81f;
constexpr float kSubstep = 1.0f / 60.0f;  // longer frames are split so the limbs stay stiff
constexpr int kLimbIterations = 4;
constexpr float kGroundFriction = 0.6f;  // sliding friction coefficient of the ground

}  // namespace

void PuppetMaster::OnEnable() {
  if (auto* system = world()->GetService<PuppetSystem>()) system->Add(this);
}

void PuppetMaster::SetAnimatedPose(const PuppetPose& pose) {
  pose_ = pose;
  poseSet_ = true;
}

int PuppetMaster::partIndex(std::string_view name) const {
  for (int i = 0; i < count_; ++i) {
    if (names_[i] == name) return i;
  }
  return -1;
}

void PuppetMaster::Bump(int part, const Vec3& impulse) {
  if (part < 0 || part >= count_ || state == kFrozen) return;
  v_[part] += impulse * (static_cast<float>(count_) / std::max(mass, 1e-3f));
}

void PuppetMaster::Bump(std::string_view part, const Vec3& impulse) {
  Bump(partIndex(part), impulse);
}

float PuppetMaster::maxPartSpeed() const {
  float best = 0.0f;
  for (int i = 0; i < count_; ++i) best = std::max(best, v_[i].Length());
  return best;
}

void PuppetMaster::OnFigureContact(const Collision& c) {
  if (count_ == 0 || followsAnimation() || state == kFrozen) return;
  const GameObject* other = c.collider ? c.collider->gameObject() : c.gameObject;
  if (other && !bumpLayers.Contains(other->layer())) return;
  float approach = Vec3::Dot(c.relativeVelocity, c.normal);
  if (approach < minBumpSpeed) return;
  int nearest = 0;
  for (int i = 1; i < count_; ++i) {
    if ((x_[i] - c.point).SqrLength() < (x_[nearest] - c.point).SqrLength()) nearest = i;
  }
  // Bodies meet over a surface, not at a point: the struck part and the parts joined to it
  // take the hit together (a part pushed alone is mostly held back by its limbs).
  Vec3 push = c.normal * (approach * bumpScale);
  for (int i = 0; i < count_; ++i) {
    if (i == nearest || parent_[i] == nearest || parent_[nearest] == i) v_[i] += push;
  }
}

bool PuppetMaster::ReadTargets() {
  const Transform* space = transform();
  if (!poseSet_) {
    uint64_t version = world()->structureVersion();
    if (!animatorKnown_ || animatorSearched_ != version) {
      animator_ = gameObject()->GetComponentInChildren<Animator>();
      animatorSearched_ = version;
      animatorKnown_ = true;
    }
    const Animator* animator = animator_;
    if (!animator || !animator->pose().rig()) return false;
    pose_ = PuppetPose::FromPose(animator->pose());
    space = animator->transform();
  }
  poseSet_ = false;
  if (pose_.count == 0) return false;
  bool fresh = !initialised_ || pose_.count != count_;
  count_ = pose_.count;
  for (int i = 0; i < count_; ++i) {
    previousTarget_[i] = target_[i];
    target_[i] = space->TransformPoint(pose_.joints[i].position);
  }
  if (fresh) {
    // The first pose gives the limb lengths and the starting placement.
    for (int i = 0; i < count_; ++i) {
      names_[i] = pose_.joints[i].name;
      int p = pose_.joints[i].parent;
      parent_[i] = p >= 0 && p < i ? p : -1;
      length_[i] = parent_[i] >= 0 ? (target_[i] - target_[parent_[i]]).Length() : 0.0f;
      x_[i] = previousTarget_[i] = target_[i];
      v_[i] = Vec3{};
    }
    frame_ = Quat::Identity();
    initialised_ = true;
  }
  return true;
}

void PuppetMaster::Advance(float dt) {
  if (!ReadTargets()) return;
  if (!behaviour_ || !Object::IsAlive(behaviour_->id())) {
    behaviour_ = gameObject()->GetComponentInChildren<BehaviourPuppet>(true);
  }
  if (followsAnimation()) {
    for (int i = 0; i < count_; ++i) {
      x_[i] = target_[i];
      v_[i] = Vec3{};
    }
    frame_ = Quat::Identity();
    deviation_ = 0.0f;
    return;
  }
  if (state != kFrozen && dt > 0.0f) {
    int steps = std::max(1, static_cast<int>(std::ceil(dt / kSubstep - 1e-3f)));
    for (int k = 0; k < steps; ++k) {
      Step(dt / steps, static_cast<float>(k) / steps, static_cast<float>(k + 1) / steps);
    }
  }
  deviation_ = 0.0f;
  for (int i = 0; i < count_; ++i) {
    deviation_ = std::max(deviation_, (x_[i] - target_[i]).Length());
  }
  if (behaviour_ && state == kAlive) behaviour_->Announce(behaviour_->Evaluate(*this, dt));
}

void PuppetMaster::Step(float h, float from, float to) {
  bool alive = state == kAlive;
  float pinMul = behaviour_ ? behaviour_->pinFactor() : 1.0f;
  float muscleMul = behaviour_ ? behaviour_->muscleFactor() : 1.0f;
  float muscle = mathf::Clamp01(muscleWeight);
  float s = alive ? mathf::Clamp01(pinWeight) * muscle * pinMul : 0.0f;
  float m = muscle * (alive ? muscleMul : mathf::Clamp01(deadMuscleWeight));
  float pull = 1.0f - std::exp(-pinStrength * s * h);
  float damp = std::exp(-pinStrength * s * h);
  float shape = 1.0f - std::exp(-muscleStrength * m * h);
  Vec3 gravity{0.0f, kGravity * (1.0f - s), 0.0f};
  float ground = transform()->position().y + partRadius;

  std::array<Vec3, kMaxParts> goal, carry, old;
  for (int i = 0; i < count_; ++i) {
    Vec3 t0 = Vec3::LerpUnclamped(previousTarget_[i], target_[i], from);
    goal[i] = Vec3::LerpUnclamped(previousTarget_[i], target_[i], to);
    // Pinned parts ride along with their animated joint; the springs handle what is left.
    carry[i] = (goal[i] - t0) * s;
    old[i] = x_[i];
    v_[i] = v_[i] * damp + gravity * h;
    x_[i] += v_[i] * h + carry[i];
    x_[i] += (goal[i] - x_[i]) * pull;
  }
  if (shape > 0.0f) {
    // Muscles act inside the figure: they bend it towards the animated shape but cannot turn
    // it as a whole, or a clip's tilt would steer an unpinned body. So the animated limbs are
    // compared in the figure's own frame, turned by the rotation that best lays them onto
    // the limbs as they are; with that fit the corrections add up to no net turn.
    std::array<Vec3, kMaxParts> want, have;
    std::array<int, kMaxParts> child;
    int limbs = 0;
    for (int i = 0; i < count_; ++i) {
      int p = parent_[i];
      if (p < 0) continue;
      want[limbs] = goal[i] - goal[p];
      have[limbs] = x_[i] - x_[p];
      child[limbs++] = i;
    }
    frame_ = FitRotation({want.data(), static_cast<size_t>(limbs)},
                         {have.data(), static_cast<size_t>(limbs)}, frame_);
    for (int l = 0; l < limbs; ++l) {
      Vec3 fix = (frame_ * want[l] - have[l]) * (0.5f * shape);
      x_[child[l]] += fix;
      x_[parent_[child[l]]] -= fix;
    }
  }
  for (int it = 0; it < kLimbIterations; ++it) {
    for (int i = 0; i < count_; ++i) {
      int p = parent_[i];
      if (p < 0) continue;
      Vec3 d = x_[i] - x_[p];
      float len = d.Length();
      if (len < 1e-6f) continue;
      Vec3 fix = d * (0.5f * (len - length_[i]) / len);
      x_[i] -= fix;
      x_[p] += fix;
    }
  }
  for (int i = 0; i < count_; ++i) {
    if (x_[i].y < ground) {
      // Dry friction: the slide this step shrinks by at most the friction coefficient times
      // how far the ground had to push the part back up, so a part that lands hard grips and
      // one that only grazes the ground slides on.
      float press = ground - x_[i].y;
      x_[i].y = ground;
      Vec3 slide{x_[i].x - old[i].x - carry[i].x, 0.0f, x_[i].z - old[i].z - carry[i].z};
      float length = slide.Length();
      float grip = kGroundFriction * press * (1.0f - s);
      Vec3 kept = length > grip ? slide * ((length - grip) / length) : Vec3{};
      x_[i].x = old[i].x + carry[i].x + kept.x;
      x_[i].z = old[i].z + carry[i].z + kept.z;
    }
    v_[i] = (x_[i] - old[i] - carry[i]) / h;
  }
}

}  // namespace engine
