#pragma once
#include <vector>

#include "engine/scene/World.h"

namespace engine {

class Camera;
class VirtualCamera;

/// Places the main camera from the live virtual camera after the late hooks (Phase::Late):
/// the live one moves first, then the main camera takes its position, rotation and lens.
/// Also keeps the list of enabled cameras that Camera::main answers from.
class CameraSystem final : public FrameSystem {
 public:
  /// Registers in Phase::Late and as the CameraSystem service; adopts enabled cameras.
  void Attach(World& world);
  void Detach(World& world);

  void Register(Camera* camera);
  void Unregister(Camera* camera);
  void Register(VirtualCamera* vcam);
  void Unregister(VirtualCamera* vcam);

  /// See Camera::main.
  Camera* mainCamera() const;
  /// Highest priority; among equals the one enabled last.
  VirtualCamera* liveCamera() const;

  void Tick(World& world, float dt) override;

 private:
  std::vector<Camera*> cameras_;
  std::vector<VirtualCamera*> vcams_;  // in enabling order
};

}  // namespace engine
