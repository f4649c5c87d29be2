#include <gtest/gtest.h>

#include <memory>

#include "engine/assets/Material.h"
#include "engine/camera/Camera.h"
#include "engine/render/FigureShape.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SceneDrawing.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/SpriteShape.h"
#include "engine/runtime/Engine.h"
#include "engine/trace/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/content/CharacterRigs.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/ExpectVec.h"

using namespace engine;

namespace {

// A world on a 720 x 1280 screen, so one canvas unit is one pixel.
class SceneDrawingTest : public ::testing::Test {
 protected:
  static EngineConfig Config() {
    EngineConfig c;
    c.screenWidth = 720;
    c.screenHeight = 1280;
    return c;
  }
  void SetUp() override { Log::SetQuiet(true); }

  GameObject* AddCamera() {
    GameObject* go = world().CreateObject("Main Camera");
    go->SetTag("MainCamera");
    go->transform()->SetPosition({0, 18, -14});
    go->transform()->SetEulerAngles({50, 0, 0});
    go->AddComponent<Camera>()->fieldOfView = 40;
    return go;
  }
  MeshRenderer* AddMesh(MeshKind kind, Vec3 at, std::shared_ptr<const Material> m = nullptr) {
    GameObject* go = world().CreateObject("Mesh");
    go->transform()->SetPosition(at);
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = kind;
    r->SetMaterial(std::move(m));
    return r;
  }
  static std::shared_ptr<const Material> MakeMaterial(Color c) {
    auto m = std::make_shared<Material>();
    m->color = c;
    return m;
  }
  World& world() { return engine_.world(); }

  Engine engine_{Config()};
  SceneDrawing drawing_;
  DrawList list_;
};

// The GL projection must put a point where the camera's own projection says it is: the HUD
// places arrows and markers with the camera's numbers, the figures are drawn with these.
TEST_F(SceneDrawingTest, ProjectionAgreesWithTheCamera) {
  Camera* camera = AddCamera()->GetComponent<Camera>();
  drawing_.Collect(world(), list_);
  ASSERT_TRUE(list_.hasCamera);
  EXPECT_EQ(list_.width, 720);
  EXPECT_EQ(list_.height, 1280);
  const Mat4 vp = list_.projection * list_.view;
  for (Vec3 p : {Vec3{0, 0, 0}, Vec3{5, 0, 8}, Vec3{-12, 1, -3}, Vec3{3, 2.5f, 20}}) {
    Vec3 screen = camera->WorldToScreenPoint(p);
    Vec3 ndc = vp.Project(p);
    EXPECT_NEAR((ndc.x + 1) * 0.5f * 720, screen.x, 0.05f) << p.x << "," << p.y << "," << p.z;
    EXPECT_NEAR((ndc.y + 1) * 0.5f * 1280, screen.y, 0.05f) << p.x << "," << p.y << "," << p.z;
    EXPECT_GT(ndc.z, -1.0f);
    EXPECT_LT(ndc.z, 1.0f);
  }
}

// Each primitive's unit mesh, placed by its item, reaches the primitive's true surface.
TEST_F(SceneDrawingTest, PrimitivesCoverTheirShapes) {
  struct Case {
    MeshKind kind;
    DrawMesh mesh;
    Vec3 unitPoint;  // on the unit mesh (capsules: the top of the upper cap)
    Vec3 expected;   // world point for an object at (1, 2, 3) scaled 2
  };
  const Case cases[] = {
      {MeshKind::Box,
       DrawMesh::Box,
       {0.5f, 0.5f, 0.5f},
       {1 + 2 * 1.0f, 2 + 2 * 1.5f, 3 + 2 * 2.0f}},
      {MeshKind::Sphere, DrawMesh::Sphere, {0, 1, 0}, {1, 2 + 2 * 0.5f, 3}},
      {MeshKind::Capsule, DrawMesh::Sphere, {0, 1, 0}, {1, 2 + 2 * 1.5f, 3}},
      {MeshKind::Cylinder, DrawMesh::Cylinder, {1, 0.5f, 0}, {1 + 2 * 0.5f, 2 + 2 * 1.5f, 3}},
  };
  for (const Case& c : cases) {
    MeshRenderer* r = AddMesh(c.kind, {1, 2, 3});
    r->gameObject()->transform()->SetLocalScale(Vec3::One() * 2);
    r->size = {2, 3, 4};
    r->radius = 0.5f;
    r->height = 3.0f;
    drawing_.Collect(world(), list_);
    ASSERT_EQ(list_.meshes.size(), 1u);
    const MeshItem& item = list_.meshes[0];
    EXPECT_EQ(item.mesh, c.mesh);
    Vec3 local = c.unitPoint;
    local.y += local.y > 0 ? item.stretch : 0.0f;  // as the vertex shader stretches capsules
    SCOPED_TRACE(MeshKindName(c.kind));
    hbtest::ExpectVecNear(item.model.TransformPoint(local), c.expected);
    world().DestroyImmediate(r->gameObject());
  }
}

// One draw call per mesh and material; within a batch the scene's order stays.
TEST_F(SceneDrawingTest, BatchesByMeshAndMaterial) {
  auto red = MakeMaterial({1, 0, 0});
  auto blue = MakeMaterial({0, 0, 1});
  AddMesh(MeshKind::Box, {0, 0, 0}, red);
  AddMesh(MeshKind::Sphere, {1, 0, 0}, red);
  AddMesh(MeshKind::Box, {2, 0, 0}, blue);
  AddMesh(MeshKind::Box, {3, 0, 0}, red);
  AddMesh(MeshKind::Capsule, {4, 0, 0}, red);
  MeshRenderer* hidden = AddMesh(MeshKind::Box, {5, 0, 0}, red);
  hidden->SetEnabled(false);
  AddMesh(MeshKind::Box, {6, 0, 0}, red)->gameObject()->SetActive(false);

  drawing_.Collect(world(), list_);
  ASSERT_EQ(list_.meshes.size(), 5u);
  EXPECT_EQ(list_.BatchCount(), 3);  // red boxes, blue box, red spheres and capsules
  for (size_t i = 1; i < list_.meshes.size(); ++i) {
    const MeshItem& a = list_.meshes[i - 1];
    const MeshItem& b = list_.meshes[i];
    if (a.mesh == b.mesh && a.material == b.material) {
      EXPECT_LT(a.model.m[12], b.model.m[12]) << "scene order within a batch";
    }
  }
  for (const MeshItem& m : list_.meshes) {
    EXPECT_EQ(m.color, m.material->color);
  }
}

// A figure is drawn from its rig: the head sits on the spine where the rig puts it, every limb
// is a capsule of its material, and a shadow lies on the ground under it.
TEST_F(SceneDrawingTest, FigureIsDrawnFromItsRigWithAShadow) {
  auto unit = MakeMaterial({0.9f, 0.3f, 0.3f});
  for (const Rig* rig : {&HumanoidRig(), &DogRig()}) {
    GameObject* go = world().CreateObject("Figure");
    go->transform()->SetPosition({2, 0.5f, -1});
    go->transform()->SetEulerAngles({0, 90, 0});
    auto* r = go->AddComponent<SkinnedMeshRenderer>();
    r->rig = rig;
    r->limbRadius = 0.07f;
    r->SetMaterial(unit);
    drawing_.Collect(world(), list_);
    const FigureShape* shape = FigureShape::Of(*rig);
    ASSERT_TRUE(shape);
    ASSERT_EQ(list_.meshes.size(), shape->parts.size()) << rig->name;
    ASSERT_EQ(list_.shadows.size(), 1u);
    hbtest::ExpectVecNear(list_.shadows[0].center, Vec3(2, 0.52f, -1));
    int inMaterial = 0;
    float top = -1;
    for (const MeshItem& m : list_.meshes) {
      EXPECT_EQ(m.mesh, DrawMesh::Sphere);
      if (m.material == unit.get()) ++inMaterial;
      top = std::max(top, m.model.m[13] + m.model.m[5] * (1 + m.stretch));
    }
    EXPECT_GT(inMaterial, static_cast<int>(shape->parts.size()) / 2);
    if (rig == &HumanoidRig()) {
      // Head centre 0.13 above the head joint (0.95 + 0.10 + 0.45), radius 2.4 limbs.
      EXPECT_NEAR(top, 0.5f + 1.5f + 0.13f + 2.4f * 0.07f, 1e-3f);
    }
    world().DestroyImmediate(go);
  }
}

// A tint multiplies the material's colour and keeps the material as the batching key, so
// players in many colours still draw in one batch; the outline rides on every solid of its
// renderer but the dark details of a figure (eyes, nose, shoes), and on none without one.
TEST_F(SceneDrawingTest, TintAndOutlineComeFromTheRenderer) {
  auto unit = MakeMaterial({0.8f, 0.5f, 1.0f});
  MeshRenderer* box = AddMesh(MeshKind::Box, {0, 0, 0}, unit);
  box->tint = {0.5f, 1.0f, 0.25f, 1.0f};
  box->outlineWidth = 0.05f;
  box->outlineColor = {0.2f, 0.1f, 0.0f, 1.0f};
  MeshRenderer* plain = AddMesh(MeshKind::Box, {3, 0, 0}, unit);
  GameObject* go = world().CreateObject("Figure");
  auto* figure = go->AddComponent<SkinnedMeshRenderer>();
  figure->rig = &HumanoidRig();
  figure->SetMaterial(unit);
  figure->tint = {0.5f, 0.5f, 0.5f, 1.0f};
  figure->outlineWidth = 0.04f;
  drawing_.Collect(world(), list_);
  const FigureShape* shape = FigureShape::Of(HumanoidRig());
  ASSERT_EQ(list_.meshes.size(), 2 + shape->parts.size());
  EXPECT_EQ(list_.BatchCount(), 3);  // the two boxes, the figure's material, its details
  int outlined = 0, details = 0;
  for (const MeshItem& m : list_.meshes) {
    if (m.mesh == DrawMesh::Box) {
      const bool tinted = m.outline > 0;
      EXPECT_EQ(m.material, unit.get());
      EXPECT_NEAR(m.color.r, tinted ? 0.4f : 0.8f, 1e-6f);
      EXPECT_NEAR(m.color.g, 0.5f, 1e-6f);
      EXPECT_NEAR(m.color.b, tinted ? 0.25f : 1.0f, 1e-6f);
      if (tinted) {
        EXPECT_FLOAT_EQ(m.outline, 0.05f);
        EXPECT_EQ(m.outlineColor, box->outlineColor);
      }
      continue;
    }
    if (m.material == unit.get()) {
      EXPECT_NEAR(m.color.r, 0.4f, 1e-6f);
      EXPECT_FLOAT_EQ(m.outline, 0.04f);
      ++outlined;
    } else {
      EXPECT_EQ(m.outline, 0.0f);
      ++details;
    }
  }
  EXPECT_GT(outlined, 10);
  EXPECT_GT(details, 0);
  (void)plain;
}

TEST_F(SceneDrawingTest, CanvasImagesAndTextsInDrawOrder) {
  GameObject* canvasGo = world().CreateObject("Canvas");
  canvasGo->AddComponent<Canvas>();
  auto* root = canvasGo->AddComponent<RectTransform>();
  root->SetAnchors({0, 0}, {1, 1});
  root->sizeDelta = {0, 0};
  auto add = [&](const char* name, Vec2 pos, Vec2 size, Transform* parent) {
    GameObject* go = world().CreateObject(name, parent);
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return go;
  };
  GameObject* panel = add("Panel", {0, 0}, {400, 200}, canvasGo->transform());
  auto* image = panel->AddComponent<Image>();
  image->sprite = "rounded";
  image->color = {0, 0, 0, 0.5f};
  GameObject* label = add("Label", {0, 50}, {300, 60}, panel->transform());
  auto* text = label->AddComponent<Text>();
  text->text = "Level 3";
  text->fontSize = 48;
  GameObject* clear = add("Clear", {0, 0}, {720, 1280}, canvasGo->transform());
  clear->AddComponent<Image>()->color = {1, 1, 1, 0};  // a touch area: nothing to see
  GameObject* ring = add("Ring", {-100, -300}, {220, 220}, canvasGo->transform());
  ring->AddComponent<Image>()->sprite = "ring";
  ring->transform()->SetLocalEulerAngles({0, 0, 90});
  world().Step();

  drawing_.Collect(world(), list_);
  ASSERT_EQ(list_.ui.size(), 3u);
  const UiItem& p = list_.ui[0];
  ASSERT_EQ(p.kind, UiItem::Kind::Quad);
  EXPECT_EQ(p.quad.shape, UiShape::Rounded);
  EXPECT_NEAR(p.quad.center.x, 360, 1e-3f);
  EXPECT_NEAR(p.quad.center.y, 640, 1e-3f);
  EXPECT_NEAR(p.quad.halfX.x, 200, 1e-3f);
  EXPECT_NEAR(p.quad.halfY.y, 100, 1e-3f);
  const UiItem& t = list_.ui[1];
  ASSERT_EQ(t.kind, UiItem::Kind::Text);
  EXPECT_EQ(t.text.text, "Level 3");
  EXPECT_NEAR(t.text.center.y, 690, 1e-3f);
  EXPECT_NEAR(t.text.size, 48, 1e-3f);
  const UiItem& r = list_.ui[2];
  EXPECT_EQ(r.quad.shape, UiShape::Ring);
  EXPECT_NEAR(r.quad.center.x, 260, 1e-3f);
  EXPECT_NEAR(r.quad.center.y, 340, 1e-3f);
  // Turned a quarter: its x axis now points up the screen.
  EXPECT_NEAR(r.quad.halfX.x, 0, 1e-3f);
  EXPECT_NEAR(std::abs(r.quad.halfX.y), 110, 1e-3f);
}

TEST_F(SceneDrawingTest, SpriteNamesPickTheirShapes) {
  EXPECT_EQ(ShapeOfSprite(""), UiShape::Rect);
  EXPECT_EQ(ShapeOfSprite("no such art"), UiShape::Rect);
  EXPECT_EQ(ShapeOfSprite("circle"), UiShape::Circle);
  EXPECT_EQ(ShapeOfSprite("arrow"), UiShape::Arrow);
  EXPECT_EQ(ShapeOfSprite("gear"), UiShape::Gear);
}

// Shapes the program registers are numbered after the UI's own, in their order; a name
// registered again, or one of the UI's own, keeps what it had.
TEST_F(SceneDrawingTest, RegisteredSpriteShapesFollowTheUisOwn) {
  RegisterSpriteShape({"test-star", "d = length(p) - m;"});
  RegisterSpriteShape({"test-star", "d = -1.0;"});
  RegisterSpriteShape({"circle", "d = -1.0;"});
  std::span<const SpriteShape> shapes = RegisteredSpriteShapes();
  ASSERT_FALSE(shapes.empty());
  EXPECT_EQ(shapes.back().name, "test-star");
  EXPECT_EQ(shapes.back().glsl, "d = length(p) - m;");
  const size_t first = static_cast<size_t>(UiShape::kFirstRegistered);
  EXPECT_EQ(ShapeOfSprite("test-star"), static_cast<UiShape>(first + shapes.size() - 1));
  EXPECT_EQ(ShapeOfSprite("circle"), UiShape::Circle);
  // The game's, registered before main (tests/support/GameContentRegistered.cpp).
  for (std::string_view name : {"coin", "finger", "bone"}) {
    UiShape shape = ShapeOfSprite(name);
    ASSERT_GE(static_cast<size_t>(shape), first) << name;
    EXPECT_EQ(shapes[static_cast<size_t>(shape) - first].name, name);
  }
}

// A steady frame gathers its draw list without touching the heap.
TEST_F(SceneDrawingTest, SteadyCollectAllocatesNothing) {
  AddCamera();
  auto unit = MakeMaterial({1, 1, 1});
  for (int i = 0; i < 40; ++i) AddMesh(MeshKind::Box, {float(i), 0, 0}, unit);
  for (int i = 0; i < 8; ++i) {
    auto* r = world().CreateObject("Figure")->AddComponent<SkinnedMeshRenderer>();
    r->rig = &HumanoidRig();
    r->SetMaterial(unit);
  }
  world().Step();
  drawing_.Collect(world(), list_);
  drawing_.Collect(world(), list_);
  long before = hbtest::AllocationCount();
  for (int i = 0; i < 10; ++i) drawing_.Collect(world(), list_);
  EXPECT_EQ(hbtest::AllocationCount() - before, 0);
  EXPECT_EQ(list_.meshes.size(), 40u + 8u * FigureShape::Of(HumanoidRig())->parts.size());
}

}  // namespace
