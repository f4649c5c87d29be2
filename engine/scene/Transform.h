#pragma once
#include <string_view>
#include <vector>

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace engine {

class GameObject;

/// Placement of a scene object: local position, rotation and scale relative to its parent.
/// World placement is derived on demand.
class Transform {
 public:
  explicit Transform(GameObject* owner) : gameObject_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject* gameObject() const { return gameObject_; }

  // Local placement.
  const Vec3& localPosition() const { return localPosition_; }
  const Quat& localRotation() const { return localRotation_; }
  const Vec3& localScale() const { return localScale_; }
  void SetLocalPosition(const Vec3& p);
  void SetLocalRotation(const Quat& q);
  void SetLocalScale(const Vec3& s);
  Vec3 localEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalEulerAngles(const Vec3& e) { SetLocalRotation(Quat::Euler(e)); }

  // World placement.
  Vec3 position() const;
  Quat rotation() const;
  /// World scale, ignoring shear.
  Vec3 lossyScale() const;
  void SetPosition(const Vec3& p);
  void SetRotation(const Quat& q);
  Vec3 eulerAngles() const { return rotation().EulerAngles(); }
  void SetEulerAngles(const Vec3& e) { SetRotation(Quat::Euler(e)); }
  void SetPositionAndRotation(const Vec3& p, const Quat& q);

  Vec3 forward() const { return rotation() * Vec3::Forward(); }
  Vec3 right() const { return rotation() * Vec3::Right(); }
  Vec3 up() const { return rotation() * Vec3::Up(); }

  Vec3 TransformPoint(const Vec3& local) const;
  Vec3 InverseTransformPoint(const Vec3& world) const;
  Vec3 TransformDirection(const Vec3& local) const { return rotation() * local; }
  Vec3 InverseTransformDirection(const Vec3& world) const { return rotation().Inverse() * world; }

  void Translate(const Vec3& worldDelta) { SetPosition(position() + worldDelta); }
  /// Rotates by Euler angles about the local axes.
  void Rotate(const Vec3& eulerDeg) { SetLocalRotation(localRotation_ * Quat::Euler(eulerDeg)); }
  void LookAt(const Vec3& worldTarget, const Vec3& up = Vec3::Up());
  /// The world rotation LookAt would leave, as rotation() would then read it, without turning:
  /// the current rotation when the target is where the transform is.
  Quat LookAtRotation(const Vec3& worldTarget, const Vec3& up = Vec3::Up()) const;
  /// The world rotation SetRotation(q) would leave, as rotation() would then read it (the
  /// local rotation stored is normalised, which may round it), without writing.
  Quat RotationAfterSet(const Quat& q) const;

  // Hierarchy.
  Transform* parent() const { return parent_; }
  Transform* root();
  /// Re-parents; with `worldPositionStays` the world placement is kept, else the local one.
  /// Refuses to create a cycle.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  /// Direct child by name, active or not.
  Transform* Find(std::string_view name) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  bool IsChildOf(const Transform* ancestor) const;

  /// Grows whenever the world placement of this transform may have changed (its own or an
  /// ancestor's local placement, or its parent). Lets servers detect teleports cheaply.
  uint64_t worldVersion() const;

 private:
  friend class World;
  void Touch() { ++version_; }

  GameObject* gameObject_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 localPosition_;
  Quat localRotation_;
  Vec3 localScale_ = Vec3::One();
  uint64_t version_ = 1;
};

}  // namespace engine
