/*
 * Tests how mesh and skinned renderers get their shape, rig and material: from prefab JSON, from a
 * swap by resource path or by asset, and from a clone. The fixture writes a small asset tree into
 * a temporary folder and points Resources at it through HOTBONE_ASSETS; the last test drops that
 * variable to load the project's own materials. Sharing is checked by comparing raw pointers,
 * since renderers that load the same path are expected to hold one asset.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/Clone.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/World.h"
#include "engine/trace/Log.h"
#include "game/content/CharacterRigs.h"
#include "tests/support/AllocationCounter.h"

using namespace engine;

namespace {

// Gives a test its own World and a fresh asset folder. gtest destroys the fixture after TearDown,
// so the world and its renderers are still alive while the folder is removed.
class RendererTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Log::SetQuiet(true);
    RegisterRenderTypes(TypeRegistry::Global());
  }
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folder.
    // Tests within one process run in turn and can reuse the name because TearDown removes the
    // folder.
    dir_ = std::filesystem::temp_directory_path() / ("hb_render_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_ / "Material");
    Write("Material/red", R"({"asset":"Material","color":[1,0,0]})");
    Write("Material/blue", R"({"asset":"Material","color":[0,0,1]})");
    Write("Material/a_material_with_a_long_name", R"({"asset":"Material","color":[0,1,0]})");
    // Valid JSON without an "asset" entry: the tests use it as a path that exists but holds no
    // material.
    Write("Thing", R"({"name":"Thing"})");
    ::setenv("HOTBONE_ASSETS", dir_.c_str(), 1);
    // Has to follow the change of the variable; TearDown and ProjectMaterialsLoad keep the same
    // order.
    Resources::SetRoot("");
    Log::ClearRecent();
  }
  void TearDown() override {
    ::unsetenv("HOTBONE_ASSETS");
    Resources::SetRoot("");
    std::filesystem::remove_all(dir_);
  }
  // Takes a path as the resource calls spell it and adds the ending. The temporary stream closes
  // at the end of the statement, so the file is complete before a test reads it. A stream creates
  // no folders, hence the create_directories in SetUp.
  void Write(const std::string& path, const std::string& text) {
    std::ofstream(dir_ / (path + ".json")) << text;
  }
  std::filesystem::path dir_;
  World world;
};

}  // namespace

TEST_F(RendererTest, TemplatesSetMeshRigAndMaterial) {
  std::string error;
  auto prefab = Prefab::Parse(R"({"name": "Figure",
    "components": [{"type": "SkinnedMeshRenderer", "rig": "Dog", "limbRadius": 0.1,
                    "material": "Material/red"}],
    "children": [
      {"name": "Ball", "components": [{"type": "MeshRenderer", "mesh": "Capsule", "radius": 0.25,
                                        "height": 1.5, "center": [0, 0.75, 0],
                                        "material": "Material/blue"}]},
      {"name": "Plain", "components": [{"type": "MeshRenderer"}]}]})",
                              "T.json", &error);
  ASSERT_TRUE(prefab) << error;
  GameObject* figure = prefab->Instantiate(world);
  auto* skinned = figure->GetComponent<SkinnedMeshRenderer>();
  ASSERT_TRUE(skinned);
  // Compared by address: the name "Dog" must resolve to the very Rig that DogRig returns, not to a
  // copy.
  EXPECT_EQ(skinned->rig, &DogRig());
  EXPECT_FLOAT_EQ(skinned->limbRadius, 0.1f);
  EXPECT_EQ(skinned->materialPath(), "Material/red");
  EXPECT_FLOAT_EQ(skinned->material->color.r, 1.0f);

  auto* ball = figure->transform()->Find("Ball")->gameObject()->GetComponent<MeshRenderer>();
  ASSERT_TRUE(ball);
  EXPECT_EQ(ball->mesh, MeshKind::Capsule);
  EXPECT_FLOAT_EQ(ball->radius, 0.25f);
  EXPECT_FLOAT_EQ(ball->height, 1.5f);
  EXPECT_EQ(ball->center, Vec3(0, 0.75f, 0));
  EXPECT_EQ(ball->materialPath(), "Material/blue");

  auto* plain = figure->transform()->Find("Plain")->gameObject()->GetComponent<MeshRenderer>();
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->mesh, MeshKind::Box);
  EXPECT_EQ(plain->size, Vec3::One());
  EXPECT_FALSE(plain->material);
  EXPECT_EQ(plain->materialPath(), "");

  // Every kind's name reads back as itself.
  for (MeshKind kind : {MeshKind::Box, MeshKind::Sphere, MeshKind::Capsule, MeshKind::Cylinder}) {
    MeshKind parsed = MeshKind::Box;
    EXPECT_TRUE(ParseMeshKind(MeshKindName(kind), parsed));
    EXPECT_EQ(parsed, kind);
  }
}

TEST_F(RendererTest, BadRendererContentNamesFileObjectAndField) {
  struct Case {
    const char* component;
    // A fragment to find anywhere in the message, so it may stop early: the "Cone" entry ends at
    // "Box" and leaves open which kinds follow. Elements count from 0, so the size [1,0,1] fails
    // at element 1.
    const char* expected;
  } cases[] = {
      {R"({"type":"MeshRenderer","mesh":"Cone"})",
       "component MeshRenderer: field \"mesh\": unknown mesh kind \"Cone\"; expected \"Box\""},
      {R"({"type":"MeshRenderer","mesh":2})", "field \"mesh\": found a number; expected"},
      {R"({"type":"MeshRenderer","radius":0})", "field \"radius\": expected a number above 0"},
      {R"({"type":"MeshRenderer","height":-1})", "field \"height\": expected a number above 0"},
      {R"({"type":"MeshRenderer","size":[1,0,1]})",
       "field \"size\": element 1: expected a number above 0"},
      {R"({"type":"MeshRenderer","size":[1,1]})", "field \"size\": expected [x, y, z]"},
      {R"({"type":"MeshRenderer","material":"Material/none"})",
       "field \"material\": no asset at resource path \"Material/none\""},
      {R"({"type":"MeshRenderer","material":"Thing"})",
       "field \"material\": the asset at \"Thing\" is of another kind"},
      {R"({"type":"MeshRenderer","colour":[1,1,1]})", "field \"colour\": unknown field"},
      {R"({"type":"SkinnedMeshRenderer","rig":"Cat"})",
       "component SkinnedMeshRenderer: field \"rig\": unknown rig \"Cat\"; expected \"Humanoid\""},
      {R"({"type":"SkinnedMeshRenderer","limbRadius":0})", "field \"limbRadius\": expected a"},
  };
  // The component is wrapped in a child C of R, so the message must give the path R/C and not just
  // the object's own name.
  for (const auto& c : cases) {
    std::string text =
        std::string(R"({"name":"R","children":[{"name":"C","components":[)") + c.component + "]}]}";
    std::string error;
    EXPECT_EQ(Prefab::Parse(text, "T.json", &error), nullptr) << text;
    // With position 0, rfind can match at the start alone, which makes this a prefix test.
    EXPECT_EQ(error.rfind("T.json: object \"R/C\": ", 0), 0u) << error;
    EXPECT_NE(error.find(c.expected), std::string::npos) << "got: " << error;
  }
}

TEST_F(RendererTest, SwapByPathSharesTheCachedMaterialAndKeepsTheOldOneOnFailure) {
  GameObject* parent = world.CreateObject("Player");
  GameObject* body = world.CreateObject("Body", parent->transform());
  auto* a = body->AddComponent<SkinnedMeshRenderer>();
  auto* b = world.CreateObject("Other")->AddComponent<MeshRenderer>();

  ASSERT_TRUE(a->SetMaterial("Material/red"));
  ASSERT_TRUE(b->SetMaterial("Material/red"));
  EXPECT_EQ(a->material.get(), b->material.get());  // one asset, shared
  EXPECT_EQ(a->materialPath(), "Material/red");
  EXPECT_FLOAT_EQ(a->material->color.r, 1.0f);

  // Once loaded, a swap reads no file: the files can be gone.
  ASSERT_TRUE(a->SetMaterial("Material/blue"));
  // Kept for its address. Once a goes back to red, neither renderer holds blue, so getting the
  // same address again with the files removed shows that the asset stayed cached.
  const Material* blue = a->material.get();
  std::filesystem::remove_all(dir_ / "Material");
  ASSERT_TRUE(a->SetMaterial("Material/red"));
  ASSERT_TRUE(a->SetMaterial("Material/blue"));
  EXPECT_EQ(a->material.get(), blue);

  struct Bad {
    const char* path;
    const char* why;
  } bad[] = {
      {"Material/unit9", "no material could be loaded"},
      {"Thing", "the asset there is not a material"},
      {"../Material/red", "no material could be loaded"},
  };
  // One renderer takes the three failures in turn, and after each its pointer and path must still
  // be those of blue. Clearing the log first ties the last line to this attempt.
  for (const auto& c : bad) {
    Log::ClearRecent();
    EXPECT_FALSE(a->SetMaterial(c.path)) << c.path;
    EXPECT_EQ(a->material.get(), blue) << c.path;
    EXPECT_EQ(a->materialPath(), "Material/blue") << c.path;
    ASSERT_FALSE(Log::Recent().empty());
    const std::string line = Log::Recent().back();
    std::string expected =
        std::string("renderer of object \"Player/Body\": material \"") + c.path + "\": " + c.why;
    EXPECT_EQ(line.rfind(expected, 0), 0u) << line;
    EXPECT_NE(line.find("; it keeps \"Material/blue\""), std::string::npos) << line;
  }

  // A material at hand, and back to the default look.
  b->SetMaterial(a->material.asset);
  EXPECT_EQ(b->material.get(), blue);
  EXPECT_EQ(b->materialPath(), "Material/blue");
  b->SetMaterial(nullptr);
  EXPECT_FALSE(b->material);
  EXPECT_EQ(b->materialPath(), "");
}

// A swap between loaded materials must not touch the heap, whether it goes by path or by asset.
// The loop makes 200 swaps, and both paths are loaded before counting starts.
TEST_F(RendererTest, RepeatedSwapsAllocateNothing) {
  auto* r = world.CreateObject("Flash")->AddComponent<MeshRenderer>();
  // The first path has 36 characters, more than the short-string buffers of the common standard
  // libraries hold, so building a std::string from it would show up in the count.
  const char* paths[] = {"Material/a_material_with_a_long_name", "Material/red"};
  for (const char* p : paths) ASSERT_TRUE(r->SetMaterial(p));  // first loads read and allocate
  // The loop above ended on red, so this is the red asset, and the last swap below leaves it in
  // place.
  auto red = r->material.asset;
  long before = hbtest::AllocationCount();
  for (int i = 0; i < 100; ++i) {
    r->SetMaterial(paths[i % 2]);
    r->SetMaterial(red);
  }
  EXPECT_EQ(hbtest::AllocationCount() - before, 0);
  EXPECT_EQ(r->materialPath(), "Material/red");
}

// The rig sits on a child so that the test also covers components below the cloned root.
TEST_F(RendererTest, CloneKeepsTheSwappedMaterialAndTheMesh) {
  GameObject* original = world.CreateObject("Coin");
  auto* mesh = original->AddComponent<MeshRenderer>();
  mesh->mesh = MeshKind::Cylinder;
  mesh->radius = 0.3f;
  ASSERT_TRUE(mesh->SetMaterial("Material/blue"));
  GameObject* rig = world.CreateObject("Rig", original->transform());
  auto* skinned = rig->AddComponent<SkinnedMeshRenderer>();
  skinned->rig = &HumanoidRig();

  GameObject* copy = Clone(*original);
  auto* copyMesh = copy->GetComponent<MeshRenderer>();
  ASSERT_TRUE(copyMesh);
  EXPECT_EQ(copyMesh->mesh, MeshKind::Cylinder);
  EXPECT_FLOAT_EQ(copyMesh->radius, 0.3f);
  EXPECT_EQ(copyMesh->material.get(), mesh->material.get());
  EXPECT_EQ(copyMesh->materialPath(), "Material/blue");
  auto* copySkinned =
      copy->transform()->GetChild(0)->gameObject()->GetComponent<SkinnedMeshRenderer>();
  ASSERT_TRUE(copySkinned);
  EXPECT_EQ(copySkinned->rig, &HumanoidRig());

  // Swapping the copy's material leaves the original's alone.
  ASSERT_TRUE(copyMesh->SetMaterial("Material/red"));
  EXPECT_EQ(mesh->materialPath(), "Material/blue");
}

TEST_F(RendererTest, ProjectMaterialsLoad) {
  ::unsetenv("HOTBONE_ASSETS");  // the project's own assets folder
  Resources::SetRoot("");
  struct Case {
    const char* path;
  } cases[] = {{"Material/unit1"}, {"Material/unit2"}, {"Material/unit3"}, {"Effects/white"}};
  auto* r = world.CreateObject("Unit")->AddComponent<SkinnedMeshRenderer>();
  const Material* seen[4] = {};
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(r->SetMaterial(cases[i].path)) << cases[i].path << ": " << Resources::lastError();
    seen[i] = r->material.get();
    // Compares with the earlier ones, six pairs in total, so two paths that led to one asset would
    // fail.
    for (int k = 0; k < i; ++k) EXPECT_NE(seen[k], seen[i]);
  }
  // Valid to dereference because Effects/white was set last and r still holds it.
  const Color& white = seen[3]->color;
  EXPECT_FLOAT_EQ(white.r, 1.0f);
  EXPECT_FLOAT_EQ(white.g, 1.0f);
  EXPECT_FLOAT_EQ(white.b, 1.0f);
  EXPECT_FLOAT_EQ(white.a, 1.0f);
}
