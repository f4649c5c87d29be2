/*
 * Tracks the enabled cameras and, on each tick, hands the live virtual camera's pose and lens to
 * the main camera. Attach takes in cameras that are already enabled, and later ones register from
 * their own OnEnable. The lists hold plain pointers and own nothing, so a camera must be
 * unregistered before it is destroyed.
 */
#include "engine/camera/CameraSystem.h"

#include <algorithm>

#include "engine/camera/Camera.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {

template <typename T>
void AddOnce(std::vector<T*>& list, T* item) {
  // A repeated registration keeps its first place, so it does not change which camera is the
  // fallback.
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

}  // namespace

void CameraSystem::Attach(World& world) {
  world.AddSystem(Phase::Late, this);
  world.SetService<CameraSystem>(this);
  std::vector<Camera*> cams;
  world.FindObjectsOfType<Camera>(cams);
  for (Camera* c : cams) {
    if (c->enabled()) Register(c);
  }
  std::vector<VirtualCamera*> vcams;
  world.FindObjectsOfType<VirtualCamera>(vcams);
  for (VirtualCamera* v : vcams) {
    if (v->enabled()) Register(v);
  }
}

void CameraSystem::Detach(World& world) {
  world.RemoveSystem(this);
  // Leaves the service alone if another system has taken it over.
  if (world.GetService<CameraSystem>() == this) world.SetService<CameraSystem>(nullptr);
  cameras_.clear();
  vcams_.clear();
}

void CameraSystem::Register(Camera* camera) { AddOnce(cameras_, camera); }
void CameraSystem::Unregister(Camera* camera) { std::erase(cameras_, camera); }

void CameraSystem::Register(VirtualCamera* vcam) {
  std::erase(vcams_, vcam);  // re-enabling makes it the latest
  vcams_.push_back(vcam);
}

void CameraSystem::Unregister(VirtualCamera* vcam) { std::erase(vcams_, vcam); }

Camera* CameraSystem::mainCamera() const {
  for (Camera* c : cameras_) {
    if (c->gameObject()->CompareTag("MainCamera")) return c;
  }
  return cameras_.empty() ? nullptr : cameras_.front();
}

VirtualCamera* CameraSystem::liveCamera() const {
  VirtualCamera* best = nullptr;
  for (VirtualCamera* v : vcams_) {
    // `>=` lets the later entry win a tie: priorities 10, 20, 20 pick the third.
    if (!best || v->priority >= best->priority) best = v;
  }
  return best;
}

void CameraSystem::Tick(World&, float dt) {
  VirtualCamera* live = liveCamera();
  if (!live) return;
  // Runs before the main camera is looked up, so following goes on even while there is none.
  live->UpdateCameraState(dt);
  Camera* cam = mainCamera();
  if (!cam) return;
  cam->fieldOfView = live->fieldOfView;
  // On a shared object the transform has just been placed, so only the lens needed copying.
  if (cam->gameObject() == live->gameObject()) return;
  Transform* from = live->transform();
  Transform* to = cam->transform();
  const Vec3 p = from->position();
  const Quat q = from->rotation();
  if (!(to->position() == p)) to->SetPosition(p);
  if (!(to->rotation() == q)) to->SetRotation(q);
}

}  // namespace engine
