/*
 * Keeps the rig's home pose and steers the virtual camera from it. CaptureHome records the pose
 * and widens the lens once, from Start or OnReset, whichever runs first. Following and confining
 * do nothing without a camera.
 */
#include "game/presentation/CameraContoroller.h"

#include "engine/input/Screen.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenManager.h"

// Fetched this early because CaptureHome needs the camera and may run before Start.
void CameraContoroller::Awake() { vcamera = gameObject()->GetComponent<engine::VirtualCamera>(); }

// Against 16:9 (1.778), a ratio of 1.9 gives 1.122, while 2.0 has an excess of 0.222 and gives
// only 1.022.
float CameraContoroller::LensFactor(float rate, float reference) {
  if (rate <= reference) return 1.0f;
  float d = rate - reference;
  // Only an excess above 0.2 is reduced, so the factor jumps there; an excess that is 0.2 up
  // to rounding is not above it.
  if (d > 0.2f + 1e-6f) d -= 0.2f;
  return 1.0f + d;
}

void CameraContoroller::Start() { CaptureHome(); }

void CameraContoroller::CaptureHome() {
  // A second pass would multiply the field of view again and take a moved pose for home.
  if (homeCaptured_) return;
  homeCaptured_ = true;
  const engine::Screen& screen = engine::Screen::Of(world());
  rate2 = static_cast<float>(screen.height()) / static_cast<float>(screen.width());
  if (engine::VirtualCamera* cam = vcamera.get()) cam->fieldOfView *= LensFactor(rate2, rate1);
  pos = transform()->position();
  rotate = transform()->eulerAngles();
}

void CameraContoroller::SetBound(engine::Transform* trans) {
  engine::VirtualCamera* cam = vcamera.get();
  if (!cam) return;
  // A null `trans` lifts the confinement.
  cam->confiner = trans ? trans->gameObject()->GetComponent<engine::BoxCollider>() : nullptr;
}

void CameraContoroller::OnReset() {
  // The first level may reset the rig before the rig's own first frame.
  CaptureHome();
  // A tween still running on the transform would pull it away from the restored pose.
  if (auto* tweens = world()->GetService<engine::TweenManager>()) tweens->Kill(transform());
  engine::VirtualCamera* cam = vcamera.get();
  if (cam) cam->SetFollow(nullptr);
  transform()->SetPosition(pos);
  transform()->SetEulerAngles(rotate);
  if (cam) {
    cam->xDamping = 0.0f;
    cam->zDamping = 0.0f;
  }
}

void CameraContoroller::SetFollow(engine::Transform* trans) {
  engine::VirtualCamera* cam = vcamera.get();
  if (!cam) return;
  cam->SetFollow(trans);
  const float damping = trans ? 1.0f : 0.0f;
  cam->xDamping = damping;
  cam->zDamping = damping;
}
