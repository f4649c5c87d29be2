#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

/// Trails another object: snaps to it before the first frame, then eases towards its position
/// and each of its Euler angles at their own rates.
class CameraFollow : public engine::Component {
 public:
  float followSpeed = 0.0f;  ///< [Units: 1/s]
  float speedRX = 0.0f;      ///< [Units: 1/s]
  float speedRY = 0.0f;
  float speedRZ = 0.0f;
  engine::Ref<engine::GameObject> followTarget;

  void Start() override;
  void Update() override;
};
