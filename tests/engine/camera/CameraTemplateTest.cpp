/*
 * Parses a camera rig from a JSON template, instantiates it in a world and reads the component
 * fields back. The type names in the template are looked up in the global registry, so the camera
 * types and the box collider have to be registered before parsing.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/Prefab.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/camera/Camera.h"
#include "engine/camera/CameraTypes.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

TEST(CameraTemplateTest, RigTemplateSetsLensBodyAndConfiner) {
  TypeRegistry& registry = TypeRegistry::Global();
  RegisterCameraTypes(registry);
  // The registry is shared by the whole process, so the type is added only if it is not there yet.
  if (!registry.Find("BoxCollider")) {
    // Stand-in until the physics types are registered by their library.
    registry.Register<BoxCollider>("BoxCollider").Field("size", &BoxCollider::size);
  }
  std::string error;
  // "follow" and "confiner" name an object in this same template. The values differ between the
  // axes and between the two cameras' lenses, so fields bound to the wrong member would be
  // noticed.
  auto prefab = Prefab::Parse(R"({
    "name": "Rig",
    "children": [
      {"name": "Bound", "components": [{"type": "BoxCollider", "size": [10, 10, 10]}]},
      {"name": "CM vcam1", "components": [
        {"type": "VirtualCamera", "priority": 12, "fieldOfView": 45, "follow": "Bound",
         "followOffset": [0, 18, -14], "xDamping": 0, "yDamping": 0.5, "zDamping": 2,
         "confiner": "Bound"}]},
      {"name": "Main Camera", "tag": "MainCamera",
       "components": [{"type": "Camera", "fieldOfView": 40, "nearClipPlane": 0.1,
                       "farClipPlane": 300}]}
    ]})",
                              "Rig", &error);
  ASSERT_TRUE(prefab) << error;
  World world;
  GameObject* rig = prefab->Instantiate(world);
  auto* vcam = rig->transform()->Find("CM vcam1")->gameObject()->GetComponent<VirtualCamera>();
  ASSERT_NE(vcam, nullptr);
  EXPECT_EQ(vcam->priority, 12);
  EXPECT_FLOAT_EQ(vcam->fieldOfView, 45);
  EXPECT_EQ(vcam->followOffset, (Vec3{0, 18, -14}));
  EXPECT_FLOAT_EQ(vcam->xDamping, 0);
  EXPECT_FLOAT_EQ(vcam->yDamping, 0.5f);
  EXPECT_FLOAT_EQ(vcam->zDamping, 2);
  // The name "Bound" is resolved by the field's type: here to the BoxCollider on that object,
  // below to its Transform.
  ASSERT_TRUE(vcam->confiner);
  EXPECT_EQ(vcam->confiner->gameObject()->name(), "Bound");
  EXPECT_EQ(vcam->followTarget(), rig->transform()->Find("Bound"));
  auto* cam = rig->transform()->Find("Main Camera")->gameObject()->GetComponent<Camera>();
  ASSERT_NE(cam, nullptr);
  EXPECT_FLOAT_EQ(cam->fieldOfView, 40);
  EXPECT_FLOAT_EQ(cam->nearClipPlane, 0.1f);
  EXPECT_FLOAT_EQ(cam->farClipPlane, 300);
  EXPECT_EQ(Camera::main(&world), cam);
}

}  // namespace
}  // namespace engine
