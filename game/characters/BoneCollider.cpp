/*
 * Turns trigger contacts with "owall" objects into bounces of the bone.
 */
#include "game/characters/BoneCollider.h"

#include "engine/scene/Collision.h"
#include "engine/scene/GameObject.h"
#include "game/characters/Bone.h"

void BoneCollider::Start() { bone = gameObject()->GetComponentInParent<Bone>(); }

void BoneCollider::OnTriggerEnter(const engine::Collision& c) {
  engine::GameObject* other = c.collider ? c.collider->gameObject() : c.gameObject;
  Bone* b = bone.get();
  // The bone takes its new heading from this transform's yaw, give or take randomAngle.
  if (b && other && other->CompareTag("owall")) b->OnHitObstacle(other->transform());
}
