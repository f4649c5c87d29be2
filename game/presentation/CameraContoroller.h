#pragma once
#include "engine/camera/VirtualCamera.h"
#include "engine/math/Vec3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

/// The camera rig on the virtual camera "CM vcam1": widens the lens on screens taller than
/// 16:9, keeps the camera inside the level's bounds, follows the user's player during a match
/// and returns to its authored pose for each level.
///
/// The engine's virtual camera carries its follow body and confiner itself, so `vcamera`
/// stands for all three parts of the rig.
class CameraContoroller : public engine::Component {
 public:
  engine::Vec3 pos;     ///< home position
  engine::Vec3 rotate;  ///< home rotation, Euler degrees
  float rate2 = 0.0f;   ///< screen height / width
  float rate1 = 16.0f / 9.0f;
  engine::Ref<engine::VirtualCamera> vcamera;

  void Awake() override;
  void Start() override;

  void SetBound(engine::Transform* trans);
  void OnReset();
  void SetFollow(engine::Transform* trans);

  /// Field-of-view factor for a screen of this height / width against `reference`.
  static float LensFactor(float rate, float reference);

 private:
  void CaptureHome();
  bool homeCaptured_ = false;
};
