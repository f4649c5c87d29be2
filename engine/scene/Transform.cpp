/*
 * Derives an object's world placement from its chain of parents and keeps the parent, child and
 * root lists in step with each other. World values are not cached: getters recurse up to the root,
 * and world setters convert their value into the parent's space, then go through the local
 * setters, which bump version_. Changes to the hierarchy also notify the World, which holds the
 * list of parentless objects.
 */
#include "engine/scene/Transform.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

// A zero divisor gives 0 instead of infinity or NaN, so an axis flattened by zero scale maps back
// to 0: (6, 5, 4) over (2, 0, 4) gives (3, 0, 1).
Vec3 SafeDivide(const Vec3& a, const Vec3& b) {
  auto d = [](float x, float y) { return y == 0.0f ? 0.0f : x / y; };
  return {d(a.x, b.x), d(a.y, b.y), d(a.z, b.z)};
}

}  // namespace

void Transform::SetLocalPosition(const Vec3& p) {
  localPosition_ = p;
  Touch();
}

void Transform::SetLocalRotation(const Quat& q) {
  localRotation_ = q.Normalized();
  Touch();
}

void Transform::SetLocalScale(const Vec3& s) {
  localScale_ = s;
  Touch();
}

Vec3 Transform::position() const {
  return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

Quat Transform::rotation() const {
  return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

Vec3 Transform::lossyScale() const {
  return parent_ ? Vec3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

void Transform::SetPosition(const Vec3& p) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const Quat& q) {
  SetLocalRotation(parent_ ? parent_->rotation().Inverse() * q : q);
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
  SetPosition(p);
  SetRotation(q);
}

// Scales, rotates, then offsets, and hands the result to the parent. Unrotated, with scale 2 and
// position x = 1, local x = 3 becomes 2 * 3 + 1 = 7.
Vec3 Transform::TransformPoint(const Vec3& local) const {
  Vec3 inParent = localPosition_ + localRotation_ * Vec3::Scale(localScale_, local);
  return parent_ ? parent_->TransformPoint(inParent) : inParent;
}

// Undoes TransformPoint from the root down, taking off offset, rotation and scale in that order:
// the 7 above comes back as (7 - 1) / 2 = 3.
Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
  Vec3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
  return SafeDivide(localRotation_.Inverse() * (inParent - localPosition_), localScale_);
}

void Transform::LookAt(const Vec3& worldTarget, const Vec3& up) {
  Vec3 dir = worldTarget - position();
  // A squared length under 1e-12 is a distance under 1e-6, too short to give a direction.
  if (dir.SqrLength() < 1e-12f) return;
  SetRotation(Quat::LookRotation(dir, up));
}

Quat Transform::LookAtRotation(const Vec3& worldTarget, const Vec3& up) const {
  Vec3 dir = worldTarget - position();
  if (dir.SqrLength() < 1e-12f) return rotation();
  return RotationAfterSet(Quat::LookRotation(dir, up));
}

Quat Transform::RotationAfterSet(const Quat& q) const {
  // The same steps as SetRotation, SetLocalRotation and rotation(), so the result is the same
  // to the last bit.
  const Quat local = (parent_ ? parent_->rotation().Inverse() * q : q).Normalized();
  return parent_ ? parent_->rotation() * local : local;
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == ancestor) return true;
  }
  return false;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // IsChildOf counts a transform as its own child, so parenting to itself is refused here too.
  if (parent && parent->IsChildOf(this)) return;  // would make a cycle
  // Read before relinking, since these getters walk the current parent chain.
  Vec3 worldPos = position();
  Quat worldRot = rotation();
  Vec3 worldScale = lossyScale();

  World* world = gameObject_->world();
  world->TouchStructure();
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
  } else {
    world->RemoveRoot(gameObject_);
  }
  parent_ = parent;
  if (parent_) {
    parent_->children_.push_back(this);
  } else {
    world->AddRoot(gameObject_);
  }
  if (worldPositionStays) {
    localScale_ = parent_ ? SafeDivide(worldScale, parent_->lossyScale()) : worldScale;
    SetRotation(worldRot);
    SetPosition(worldPos);
  }
  // Needed when the local placement is kept: no setter ran, yet the world placement may differ.
  Touch();
  gameObject_->RefreshActive(parent_ ? parent_->gameObject_->activeInHierarchy() : true);
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

Transform* Transform::Find(std::string_view name) const {
  for (Transform* c : children_) {
    if (c->gameObject_->name() == name) return c;
  }
  return nullptr;
}

int Transform::GetSiblingIndex() const {
  if (!parent_) {
    const auto& roots = gameObject_->world()->roots();
    return static_cast<int>(std::find(roots.begin(), roots.end(), gameObject_) - roots.begin());
  }
  const auto& s = parent_->children_;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  gameObject_->world()->TouchStructure();
  auto& s = parent_->children_;
  s.erase(std::find(s.begin(), s.end(), this));
  // Clamped after the erase: of three children two remain, so index 3 becomes 2, the end.
  // SetAsLastSibling relies on this.
  index = std::clamp(index, 0, static_cast<int>(s.size()));
  s.insert(s.begin() + index, this);
}

void Transform::SetAsLastSibling() {
  if (parent_) SetSiblingIndex(parent_->childCount());
}

// Summing the chain lets an ancestor's Touch show here without visiting its descendants: versions
// 1 and 3 give 4, and one move of the parent makes it 5.
uint64_t Transform::worldVersion() const {
  uint64_t v = 0;
  for (const Transform* t = this; t; t = t->parent_) v += t->version_;
  return v;
}

}  // namespace engine
