/*
 * Drives the object along one axis by adding a signed step each frame and counting four turns per
 * cycle. Start records the origin in world and local space, and Update compares the new coordinate
 * with it to turn at the extremes and to count the passes through the start. Start must run before
 * Update, since both limits are measured from its values.
 */
#include "game/effects/Move.h"

#include <cmath>

#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "game/effects/FrameRate.h"

namespace {

// Relies on the enum order: Up (4) plus 3 is DownBack (7).
MoveDirection Phase(MoveDirection first, int k) {
  return static_cast<MoveDirection>(static_cast<int>(first) + k);
}

}  // namespace

void Move::Start() {
  startPos = transform()->position();
  startLocalZ_ = transform()->localPosition().z;
  if (moveSpeed > 0.0f) {
    direction = moveTo == MoveTo::UpDown ? MoveDirection::Up : MoveDirection::Right;
  }
}

void Move::Update() {
  if (!isMove) return;
  if (turnTimes < 4) {
    engine::Transform* t = transform();
    const bool leftRight = moveTo == MoveTo::LeftRight;
    const MoveDirection first = leftRight ? MoveDirection::Right : MoveDirection::Up;
    const MoveDirection forward = first;
    const MoveDirection forwardBack = Phase(first, 1);
    const MoveDirection backward = Phase(first, 2);
    const MoveDirection backwardBack = Phase(first, 3);

    const engine::Vec3 world = t->position();
    const engine::Vec3 local = t->localPosition();
    const float c = leftRight ? world.x : local.z;
    const float s = leftRight ? startPos.x : startLocalZ_;

    const engine::Time& time = this->world()->time();
    // At 60 fps a speed of 5 gives 5 * (1/60) * 60 / 10 = 0.5 m; a frame twice as long gives 1 m.
    const float step = moveSpeed * time.deltaTime * SpeedFrameRate(time) / 10.0f;
    moveDistance += std::fabs(step);
    float next = c + step;

    if (moveSpeed > 0.0f) {
      if (direction == backwardBack && moveDistance >= std::fabs(distanceLeft) && next >= s) {
        ++turnTimes;
        moveDistance -= std::fabs(distanceLeft);
        direction = forward;
      }
      if (direction == forward && next >= s + distanceRight) {
        ++turnTimes;
        moveDistance = 0.0f;
        moveSpeed = -moveSpeed;
        direction = forwardBack;
        // Drops the overshoot: 29 steps of 0.4 m reach 11.6, which is put back to 11.5.
        next = s + distanceRight;
      }
    } else {
      if (direction == forwardBack && moveDistance >= distanceRight && next <= s) {
        moveDistance -= distanceRight;
        ++turnTimes;
        direction = backward;
      }
      if (next <= s + distanceLeft) {
        moveSpeed = -moveSpeed;
        ++turnTimes;
        moveDistance = 0.0f;
        direction = backwardBack;
        next = s + distanceLeft;
      }
    }
    // The last step may pass the start, so it is set back; `turnTimes` then stays 4 and later
    // frames move nothing.
    if (turnTimes == 4 && !isLoop) next = s;

    if (leftRight) {
      t->SetPosition({next, world.y, world.z});
    } else {
      t->SetLocalPosition({local.x, local.y, next});
    }
    if (turnTimes < 4) return;
  }
  if (isLoop) turnTimes = 0;
}
