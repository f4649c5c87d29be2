#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

class Bone;

/// On the bone's collider: reports the deflecting walls (tag "owall") to the bone.
class BoneCollider : public engine::Component {
 public:
  /// The Bone on this object or the nearest one above it; resolved before the first frame.
  engine::Ref<Bone> bone;

  void Start() override;
  void OnTriggerEnter(const engine::Collision& c) override;
};
