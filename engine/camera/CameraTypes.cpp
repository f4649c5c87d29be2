#include "engine/camera/CameraTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/camera/Camera.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/physics/BoxCollider.h"

namespace engine {

void RegisterCameraTypes(TypeRegistry& r) {
  r.Register<Camera>("Camera")
      .Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane);
  r.Register<VirtualCamera>("VirtualCamera")
      .Field("priority", &VirtualCamera::priority)
      .Field("follow", &VirtualCamera::follow)
      .Field("fieldOfView", &VirtualCamera::fieldOfView)
      .Field("followOffset", &VirtualCamera::followOffset)
      .Field("xDamping", &VirtualCamera::xDamping)
      .Field("yDamping", &VirtualCamera::yDamping)
      .Field("zDamping", &VirtualCamera::zDamping)
      .Field("confiner", &VirtualCamera::confiner);
}

}  // namespace engine
