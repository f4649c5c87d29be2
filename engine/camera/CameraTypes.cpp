/*
 * Tells the type registry which members of the two camera classes can be set by name, and within
 * which limits. Each entry ties a string to a member pointer, so renaming a member in code need
 * not change the name used in data.
 */
#include "engine/camera/CameraTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/camera/Camera.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/physics/BoxCollider.h"

namespace engine {

namespace {

// Degrees of a lens that can still project: 0 sees nothing, 180 everything at once.
constexpr FieldLimit kFieldOfView = FieldLimit::Between(1, 179);
// Excludes 0, since a perspective projection has no usable depth range with its near plane at the
// eye.
constexpr FieldLimit kClipDistance = FieldLimit::Above(0, 1e6);

}  // namespace

void RegisterCameraTypes(TypeRegistry& r) {
  r.Register<Camera>("Camera")
      .Field("fieldOfView", &Camera::fieldOfView, kFieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane, kClipDistance)
      .Field("farClipPlane", &Camera::farClipPlane, kClipDistance)
      .Field("backgroundColor", &Camera::backgroundColor);
  // Damping may be 0, which DampFraction treats as rigid. The offset and priority carry no limit,
  // so negative values pass here.
  r.Register<VirtualCamera>("VirtualCamera")
      .Field("priority", &VirtualCamera::priority)
      .Field("follow", &VirtualCamera::follow)
      .Field("fieldOfView", &VirtualCamera::fieldOfView, kFieldOfView)
      .Field("followOffset", &VirtualCamera::followOffset)
      .Field("xDamping", &VirtualCamera::xDamping, FieldLimit::Between(0, 1000))
      .Field("yDamping", &VirtualCamera::yDamping, FieldLimit::Between(0, 1000))
      .Field("zDamping", &VirtualCamera::zDamping, FieldLimit::Between(0, 1000))
      .Field("confiner", &VirtualCamera::confiner)
      .Field("confineScreenEdges", &VirtualCamera::confineScreenEdges)
      .Field("confineScreenDepth", &VirtualCamera::confineScreenDepth)
      .Field("depthRows", &VirtualCamera::depthRows)
      .Field("depthNearInset", &VirtualCamera::depthNearInset, FieldLimit::Between(0, 1000));
}

}  // namespace engine
