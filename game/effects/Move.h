#pragma once
#include <cstdint>

#include "engine/math/Vec3.h"
#include "engine/scene/Component.h"

/// Phase of a Move cycle. The first four belong to the LeftRight axis, the last four to the
/// UpDown axis, each in the order forward, forward-back, backward, backward-back.
enum class MoveDirection {
  Right = 0,
  RightBack = 1,
  Left = 2,
  LeftBack = 3,
  Up = 4,
  UpBack = 5,
  Down = 6,
  DownBack = 7,
};

/// Axis of a Move: world x, or local z.
enum class MoveTo { LeftRight = 0, UpDown = 1 };

/// Slides its object back and forth along one axis between two extremes around its start:
/// out to the forward extreme, back through the start, out to the backward extreme and back
/// through the start make one cycle of four turns.
class Move : public engine::Component {
 public:
  /// Start a new cycle after each completed one; otherwise stop exactly on the start.
  bool isLoop = true;
  bool isMove = true;
  /// Signed; flips at each extreme. [Units: m per frame at 60 fps x 10]
  float moveSpeed = 5.0f;
  /// Offset of the left (lower) extreme from the start. [Units: m] [Limit: < 0]
  float distanceLeft = -11.5f;
  /// Offset of the right (upper) extreme from the start. [Units: m] [Limit: > 0]
  float distanceRight = 11.5f;
  MoveTo moveTo = MoveTo::LeftRight;
  /// Turns made in the current cycle, 0 to 4.
  int32_t turnTimes = 0;
  /// Distance travelled since the last extreme. [Units: m]
  float moveDistance = 0.0f;
  /// World position captured before the first frame.
  engine::Vec3 startPos;
  MoveDirection direction = MoveDirection::Left;

  void Start() override;
  void Update() override;

 private:
  /// Local z at start: the UpDown axis moves in local space, so its start must be local too,
  /// or an object under a placed parent would jump on its first frame.
  float startLocalZ_ = 0.0f;
};
