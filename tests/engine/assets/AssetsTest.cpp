/*
 * Writes small JSON asset trees into a temporary directory, turns them into prefabs and worlds,
 * and checks both the built objects and the wording of refusals. Templates reach the code two
 * ways: as text handed to Prefab::Parse with a file name used for messages, or as files found by
 * resource path through Resources. The fixture registers two component types once in the global
 * TypeRegistry, then gives each test its own directory contents, which must be in place before
 * anything is parsed, because layers, tags, materials and nested templates are looked up there.
 * References are checked by comparing pointers, so a reference into the wrong copy fails even when
 * the names agree.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/Material.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/trace/Log.h"
#include "tests/support/AllocationCounter.h"

using namespace engine;

namespace {

// The component that references aim at. Its hp differs between the objects that carry it, so a
// test can tell which one it has reached.
class Target : public Component {
 public:
  int hp = 0;
};

// Carries one member of each field type these tests decode: numbers, a flag, text, a vector, a
// colour, a list, references to an object and to a component, and an asset.
class Holder : public Component {
 public:
  int count = 0;
  float speed = 1;
  bool flag = false;
  std::string label;
  Vec3 offset;
  Color tint;
  std::vector<int> weights;
  Ref<GameObject> other;
  Ref<Target> target;
  AssetRef<Material> material;
  // What the creation hook saw: references must be set before it runs.
  bool sawTarget = false;
  // Records whether target was already set when the hook ran. The flag is not registered as a
  // field, so content cannot set it and a true value can only come from here.
  void Awake() override { sawTarget = static_cast<bool>(target); }
};

// Shared setup for the tests below: registered types, a fresh asset directory, and a helper for
// content that must be refused.
class AssetsTest : public ::testing::Test {
 protected:
  // Runs once for the suite rather than per test, since the registry is global and outlives each
  // fixture object.
  static void SetUpTestSuite() {
    Log::SetQuiet(true);
    auto& r = TypeRegistry::Global();
    r.Register<Target>("Target").Field("hp", &Target::hp);
    // The strings are the JSON keys a component entry may use; a key that is not listed here, such
    // as "cnt", is reported as an unknown field.
    r.Register<Holder>("Holder")
        .Field("count", &Holder::count)
        .Field("speed", &Holder::speed)
        .Field("flag", &Holder::flag)
        .Field("label", &Holder::label)
        .Field("offset", &Holder::offset)
        .Field("tint", &Holder::tint)
        .Field("weights", &Holder::weights)
        .Field("other", &Holder::other)
        .Field("target", &Holder::target)
        .Field("material", &Holder::material);
  }
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's files.
    // Tests within one process share the path, so TearDown has to empty it.
    dir_ = std::filesystem::temp_directory_path() / ("hb_assets_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_ / "Material");
    // Each temporary stream closes at the end of its statement, so the file is complete on disk
    // before a test loads it.
    std::ofstream(dir_ / "Material" / "red.json") << R"({"asset":"Material","color":[1,0,0]})";
    // Defines the only layer and tag names the templates here rely on. Layer "Charactor" must
    // resolve to 8, and an unlisted name such as "Wat" must be an error.
    std::ofstream(dir_ / "ProjectSettings.json")
        << R"({"layers":{"Charactor":8},"tags":["player"]})";
    ::setenv("HOTBONE_ASSETS", dir_.c_str(), 1);
    Resources::SetRoot("");
  }
  void TearDown() override {
    ::unsetenv("HOTBONE_ASSETS");
    Resources::SetRoot("");
    // Removes what the test itself added too, so a file such as Broken.json cannot be seen by the
    // next test.
    std::filesystem::remove_all(dir_);
  }
  // Parses content that must fail and returns the message. It uses EXPECT because a fatal ASSERT
  // cannot be used in a function that returns a value; the text is printed if parsing unexpectedly
  // succeeds.
  std::string Error(const std::string& text) {
    std::string error;
    EXPECT_EQ(Prefab::Parse(text, "T.json", &error), nullptr) << text;
    return error;
  }
  std::filesystem::path dir_;
};

// Three objects: Root, Body and Hand. The reference paths start at the object holding the
// component, so "Body/Hand" is resolved from Root. "target" also names an object, and the Target
// component on it is what gets stored.
const char* kGood = R"({
  "name": "Root", "layer": "Charactor",
  "components": [{"type": "Holder", "count": 3, "speed": 2.5, "flag": true, "label": "hi",
                  "offset": [1, 2, 3], "tint": [0.5, 0.5, 0.5, 0.25], "weights": [1, 2],
                  "other": "Body/Hand", "target": "Body", "material": "Material/red"}],
  "children": [
    {"name": "Body", "tag": "player", "position": [0, 1, 0], "rotation": [0, 90, 0],
     "components": [{"type": "Target", "hp": 7}],
     "children": [{"name": "Hand", "active": false}]}
  ]
})";

}  // namespace

TEST_F(AssetsTest, InstantiatesADeepCopyWithFieldsAndReferences) {
  std::string error;
  auto prefab = Prefab::Parse(kGood, "T.json", &error);
  ASSERT_TRUE(prefab) << error;
  EXPECT_EQ(prefab->objectCount(), 3u);
  World world;
  GameObject* a = prefab->Instantiate(world);
  // A second copy from the same prefab shows that instantiating does not use the template up and
  // gives the references of both copies something to be confused with.
  GameObject* b = prefab->Instantiate(world);
  ASSERT_NE(a, b);
  Holder* h = a->GetComponent<Holder>();
  ASSERT_TRUE(h);
  EXPECT_EQ(h->count, 3);
  EXPECT_FLOAT_EQ(h->speed, 2.5f);
  EXPECT_TRUE(h->flag);
  EXPECT_EQ(h->label, "hi");
  EXPECT_EQ(h->offset, Vec3(1, 2, 3));
  EXPECT_FLOAT_EQ(h->tint.a, 0.25f);
  EXPECT_EQ(h->weights, (std::vector<int>{1, 2}));
  // The number that ProjectSettings.json gives for "Charactor".
  EXPECT_EQ(a->layer(), 8);
  GameObject* body = a->transform()->Find("Body")->gameObject();
  // Hand is inactive, yet both the stored reference and Find must still reach it.
  EXPECT_EQ(h->other.get(), body->transform()->Find("Hand")->gameObject());
  EXPECT_EQ(h->target.get(), body->GetComponent<Target>());
  EXPECT_TRUE(h->sawTarget);
  // References point inside their own copy.
  EXPECT_NE(b->GetComponent<Holder>()->target.get(), h->target.get());
  // Fatal, because the next line dereferences the material.
  ASSERT_TRUE(h->material);
  EXPECT_FLOAT_EQ(h->material->color.g, 0.0f);
  EXPECT_EQ(body->tag(), "player");
  EXPECT_NEAR(body->transform()->eulerAngles().y, 90.0f, 1e-3f);
  EXPECT_FALSE(h->other->activeSelf());
}

// Each row is refused content plus a fragment of the message it must produce. The fragments spell
// out the route to the fault: object path, then component or field, then element index counted
// from 0.
TEST_F(AssetsTest, BadContentNamesFileObjectAndField) {
  struct Case {
    const char* text;
    // Matched as a substring, so a row can leave out the parts it is not about. The numeric rows
    // probe three limits: 1e30 fits a double but not a 32-bit integer, 1e39 and -3.5e38 fit a
    // double but exceed a float's roughly 3.4e38, and 1e400 exceeds even a double's roughly
    // 1.8e308.
    const char* expected;
  } cases[] = {
      {R"({"name":"R","components":[{"type":"Nope"}]})",
       "object \"R\": field \"components\": element 0: field \"type\": unknown component type "
       "\"Nope\""},
      {R"({"name":"R","components":[{"type":"Holder","cnt":1}]})",
       "component Holder: field \"cnt\": unknown field"},
      {R"({"name":"R","components":[{"type":"Holder","count":"3"}]})",
       "field \"count\": expected a whole number"},
      {R"({"name":"R","components":[{"type":"Holder","count":1.5}]})",
       "field \"count\": expected a whole number"},
      {R"({"name":"R","children":[{"name":"C","components":[{"type":"Holder","other":"X"}]}]})",
       "object \"R/C\": component Holder: field \"other\": no object at path \"X\""},
      {R"({"name":"R","children":[{"name":"C"}],"components":[{"type":"Holder","target":"C"}]})",
       "field \"target\": the object at \"C\" has no"},
      {R"({"name":"R","components":[{"type":"Holder","material":"Material/none"}]})",
       "field \"material\": no asset at resource path \"Material/none\""},
      {R"({"name":"R","layer":"Wat"})", "object \"R\": field \"layer\": unknown layer \"Wat\""},
      {R"({"name":"R","tag":"nobody"})", "field \"tag\": unknown tag"},
      {R"({"name":"R","offset":[1]})", "object \"R\": field \"offset\": unknown field"},
      {R"({"name":"R","position":[1,2]})", "field \"position\": expected [x, y, z]"},
      {R"({"name":"R","children":[{"tag":"player"}]})",
       "object \"R\": field \"children\": element 0: field \"name\": missing"},
      {R"({"name":"R","components":[{"type":"Holder"},{"typ":"Holder"}]})",
       "object \"R\": field \"components\": element 1: field \"type\": missing"},
      {R"({"name": )", "T.json: not valid JSON"},
      {R"({"name":"R","components":[{"type":"Holder","count":1e30}]})",
       "field \"count\": number out of range for a 32-bit integer"},
      // Numbers beyond a double stop the parser; beyond a float they would become infinite.
      {R"({"name":"R","children":[{"name":"C"},{"name":"D","components":[{"type":"Target"},
          {"type":"Holder","speed":1e400}]}]})",
       "T.json: object \"R/D\": component Holder: field \"speed\": number out of range (1e400)"},
      {R"({"name":"R","position":[0,0,-1e400],"children":[{"name":"C","scale":[1e999,1,1]}]})",
       "T.json: object \"R\": field \"position\": element 2: number out of range (-1e400)"},
      // Lists given as objects: the keys are fields, whatever they look like.
      {R"({"name":"R","children":{"C":1e400}})",
       "T.json: object \"R\": field \"children\": field \"C\": number out of range (1e400)"},
      {R"({"name":"R","components":{"7":[1e400]}})",
       "object \"R\": field \"components\": field \"7\": element 0: number out of range"},
      {R"({"name":"R","children":[{"name":"C","children":{"99999999999999999999":1e400}}]})",
       "object \"R/C\": field \"children\": field \"99999999999999999999\": number out of"},
      {R"({"name":"R","components":[{"type":"Holder","speed":1e39}]})",
       "object \"R\": component Holder: field \"speed\": number out of range for a float"},
      {R"({"name":"R","components":[{"type":"Holder","offset":[0,-3.5e38,0]}]})",
       "field \"offset\": expected [x, y, z], element 1: number out of range for a float"},
      {R"({"name":"R","children":[{"name":"C","rotation":[0,1e39,0]}]})",
       "object \"R/C\": field \"rotation\": element 1: number out of range for a float"},
  };
  for (const auto& c : cases) {
    std::string error = Error(c.text);
    // Checked apart from the fragment, since many rows do not include the file name in theirs.
    EXPECT_NE(error.find("T.json"), std::string::npos) << error;
    EXPECT_NE(error.find(c.expected), std::string::npos) << "got: " << error;
  }
}

// A designer value nested n deep is held once, not once per level it is nested in: the cost of
// parsing it grows with n, not with n squared.
TEST_F(AssetsTest, DeeplyNestedValuesAreKeptOnce) {
  // Returns how many allocations one refused parse makes for a value nested depth lists deep. The
  // count covers everything Error does, not the parser alone.
  auto allocationsFor = [this](size_t depth) {
    // Depth 3 would give "count":[[[]]]. The text is built before the counter is read, so its own
    // allocations are left out.
    std::string text = R"({"name":"R","components":[{"type":"Holder","count":)" +
                       std::string(depth, '[') + std::string(depth, ']') + "}]}";
    long before = hbtest::AllocationCount();
    Error(text);  // a list is no whole number: refused, after the value has been read
    return hbtest::AllocationCount() - before;
  };
  // The fixed cost of a parse is in both measurements, which can only pull the ratio below five.
  // The limit of 8 leaves room above linear growth and stays far under the 25 of quadratic growth.
  const long shallow = allocationsFor(50);
  const long deep = allocationsFor(250);
  // Five times as deep: about five times the allocations, where a copy per level gives 25.
  EXPECT_LT(deep, 8 * shallow) << shallow << " then " << deep;
}

// Follows Resources from a successful cached load through several kinds of refusal: missing files,
// paths that leave the root, things that are not ordinary files, and content that does not decode.
TEST_F(AssetsTest, ResourcesCacheAndReportMissingOrUnsafePaths) {
  std::ofstream(dir_ / "Thing.json") << R"({"name":"Thing"})";
  auto first = Resources::LoadPrefab("Thing");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->path, "Thing");
  // Compares pointers, so an equal prefab parsed a second time would fail.
  EXPECT_EQ(Resources::LoadPrefab("Thing"), first);        // parsed once
  EXPECT_EQ(Resources::Load<Material>("Thing"), nullptr);  // other kind
  EXPECT_TRUE(Resources::Load<Material>("Material/red"));

  // Empties the recent log so that the message found below must come from this load.
  Log::ClearRecent();
  EXPECT_EQ(Resources::Load("Level/Level_99"), nullptr);
  EXPECT_TRUE(Log::Contains("Level/Level_99.json: cannot be read: No such file or directory"));
  // These include climbing out directly, an absolute path, and a path that enters "a" before
  // climbing two levels, which ends above the root although it does not start with "..".
  for (const char* bad : {"../etc/passwd", "/etc/passwd", "a/../../b", ""}) {
    EXPECT_EQ(Resources::Load(bad), nullptr) << bad;
  }
  // A pipe, a directory or an enormous file named like a template is refused unread.
  ASSERT_EQ(::mkfifo((dir_ / "Pipe.json").c_str(), 0600), 0);
  std::filesystem::create_directories(dir_ / "Folder.json");
  std::ofstream(dir_ / "Huge.json") << "{";
  // Grows the file to 17 MiB (17,825,792 bytes) without writing that much data. Its content is
  // broken JSON as well, so the expected "cannot be read" shows that it was turned away before
  // parsing.
  std::filesystem::resize_file(dir_ / "Huge.json", 17u << 20);
  for (const char* odd : {"Pipe", "Folder", "Huge"}) {
    EXPECT_EQ(Resources::Load(odd), nullptr) << odd;
    EXPECT_NE(Resources::lastError().find(std::string(odd) + ".json: cannot be read: "),
              std::string::npos)
        << Resources::lastError();
  }
  std::ofstream(dir_ / "Broken.json")
      << R"({"name":"B","components":[{"type":"Holder","flag":1}]})";
  // "flag" is given the number 1, which must not pass for a boolean. The message starts from the
  // file on disk, then names the object, component and field.
  EXPECT_EQ(Resources::Load("Broken"), nullptr);
  EXPECT_NE(
      Resources::lastError().find("Broken.json: object \"B\": component Holder: field \"flag\""),
      std::string::npos)
      << Resources::lastError();
  // The first value overflows a double and the second only a float; both must be reported alike.
  // Elements 1 and 2 are both too large, and the message must name the earlier one.
  for (const char* n : {"1e400", "1e39"}) {
    std::ofstream(dir_ / "Material" / "hot.json")
        << R"({"asset":"Material","color":[1,)" << n << "," << n << "]}";
    // Both rounds rewrite the same file, so the cache is emptied to make the second round read the
    // new text.
    Resources::ClearCache();
    EXPECT_EQ(Resources::Load("Material/hot"), nullptr);
    EXPECT_NE(Resources::lastError().find("hot.json: field \"color\": element 1: number out of "),
              std::string::npos)
        << Resources::lastError();
  }
}

// Two copies of one template under one name (a designer's slip) still point at their own
// parts: a path from the root would find the first copy's for both.
TEST_F(AssetsTest, CopiesOfOneNameKeepTheirReferencesToThemselves) {
  std::filesystem::create_directories(dir_ / "Parts");
  // "." names the object that holds the component, so "other" must come back as the figure itself.
  std::ofstream(dir_ / "Parts" / "Figure.json") << R"({
    "name": "Figure", "components": [{"type": "Holder", "target": "Body", "other": "."}],
    "children": [{"name": "Body", "components": [{"type": "Target"}]}]})";
  std::string error;
  auto arena = Prefab::Parse(R"({"name": "Arena", "children": [
      {"name": "Twin", "template": "Parts/Figure"},
      {"name": "Twin", "template": "Parts/Figure", "position": [5, 0, 0]}]})",
                             "Arena.json", &error);
  ASSERT_TRUE(arena) << error;
  World world;
  GameObject* root = arena->Instantiate(world);
  // Fatal, because the loop fetches both children by index.
  ASSERT_EQ(root->transform()->childCount(), 2);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    // Taken by index because both children are called "Twin" and a lookup by name could not tell
    // them apart.
    GameObject* twin = root->transform()->GetChild(i)->gameObject();
    Holder* h = twin->GetComponent<Holder>();
    ASSERT_TRUE(h);
    EXPECT_EQ(h->target.get(),
              twin->transform()->Find("Body")->gameObject()->GetComponent<Target>());
    EXPECT_EQ(h->other.get(), twin);
  }
}

// Covers how a node merges with its template: what the node states wins, what it leaves out is
// kept, and components and children it adds join the template's own.
TEST_F(AssetsTest, NodesBuiltFromTemplatesKeepTheirReferencesInsideEachCopy) {
  // The figure's holder points at its own body; the arena places two figures and changes one.
  std::filesystem::create_directories(dir_ / "Parts");
  // Must exist before the arena is parsed, since parsing resolves the "template" entries. The
  // position of 9, 9, 9 makes an inherited position easy to tell from one the node sets.
  std::ofstream(dir_ / "Parts" / "Figure.json") << R"({
    "name": "Figure", "tag": "player", "position": [9, 9, 9],
    "components": [{"type": "Holder", "count": 1, "label": "figure", "target": "Body"}],
    "children": [{"name": "Body", "components": [{"type": "Target", "hp": 5}]}]})";
  std::string error;
  // B's Holder entry matches the component the template already has, so it changes that one: count
  // goes from 1 to 4 and label stays. Its Target entry has no match on the figure's root, so a new
  // component is added there.
  auto arena = Prefab::Parse(R"({
    "name": "Arena",
    "children": [
      {"name": "Group", "children": [
        {"name": "A", "template": "Parts/Figure", "position": [1, 0, 0]},
        {"name": "B", "template": "Parts/Figure",
         "components": [{"type": "Holder", "count": 4, "other": "Extra"},
                        {"type": "Target", "hp": 2}],
         "children": [{"name": "Extra"}]}]},
      {"name": "Watcher", "components": [{"type": "Holder", "target": "Group/B/Body"}]}]})",
                             "Arena.json", &error);
  ASSERT_TRUE(arena) << error;
  // Arena, Group, A, B and Watcher, a Body inside each of A and B, and Extra.
  EXPECT_EQ(arena->objectCount(), 8u);
  World world;
  GameObject* root = arena->Instantiate(world);
  Transform* group = root->transform()->Find("Group");
  GameObject* a = group->Find("A")->gameObject();
  GameObject* b = group->Find("B")->gameObject();
  Holder* ha = a->GetComponent<Holder>();
  Holder* hb = b->GetComponent<Holder>();
  ASSERT_TRUE(ha && hb);
  EXPECT_EQ(a->tag(), "player");                              // kept from the template
  EXPECT_EQ(a->transform()->localPosition(), Vec3(1, 0, 0));  // the node's own
  EXPECT_EQ(b->transform()->localPosition(), Vec3(9, 9, 9));  // the template's
  EXPECT_EQ(ha->target.get(), a->transform()->Find("Body")->gameObject()->GetComponent<Target>());
  // B's node restates its Holder without "target", so the template's path must survive the change
  // and still resolve inside B.
  EXPECT_EQ(hb->target.get(), b->transform()->Find("Body")->gameObject()->GetComponent<Target>());
  EXPECT_TRUE(ha->sawTarget && hb->sawTarget);
  EXPECT_EQ(ha->count, 1);
  EXPECT_EQ(hb->count, 4);                                                  // changed value
  EXPECT_EQ(hb->label, "figure");                                           // untouched value kept
  EXPECT_EQ(hb->other.get(), b->transform()->Find("Extra")->gameObject());  // path from B
  std::vector<Target*> targets;
  // Collects from B alone: the Target on its Body, with hp 5, must not be counted, which leaves
  // only the added one.
  b->GetComponents(targets);
  ASSERT_EQ(targets.size(), 1u);
  Target* added = targets[0];
  ASSERT_TRUE(added);
  EXPECT_EQ(added->hp, 2);  // the root had no Target: added
  Holder* watcher = root->transform()->Find("Watcher")->gameObject()->GetComponent<Holder>();
  // A reference from outside the copy may reach into it by path, and must find the same Body
  // component that B's own Holder points at.
  EXPECT_EQ(watcher->target.get(), hb->target.get());

  // Each row becomes a file in the asset root, named after its first member. That lets the "Self"
  // row ask for the very template being loaded, which must end in an error rather than endless
  // nesting.
  struct Case {
    const char* file;
    const char* text;
    const char* expected;
  } bad[] = {
      {"Self", R"({"name":"S","children":[{"name":"C","template":"Self"}]})",
       "Self.json: object \"S/C\": field \"template\": template \"Self\" holds itself"},
      {"Missing", R"({"name":"M","children":[{"name":"C","template":"Parts/None"}]})",
       "object \"M/C\": field \"template\": cannot load template \"Parts/None\""},
      {"BadRef", R"({"name":"R","children":[{"name":"C","template":"Parts/Figure",
          "components":[{"type":"Holder","other":"Nowhere"}]}]})",
       "object \"R/C\": component Holder: field \"other\": no object at path \"Nowhere\""},
      {"NotPath", R"({"name":"R","children":[{"name":"C","template":3}]})",
       "field \"template\": expected a resource path"},
      {"NotTemplate", R"({"name":"R","children":[{"name":"C","template":"Material/red"}]})",
       "field \"template\": \"Material/red\" is not an object template"},
  };
  for (const auto& c : bad) {
    std::ofstream(dir_ / (std::string(c.file) + ".json")) << c.text;
    // Loaded through Resources rather than parsed directly, so the failure has to travel through
    // lastError, which is read straight after the load it belongs to.
    EXPECT_EQ(Resources::LoadPrefab(c.file), nullptr) << c.file;
    EXPECT_NE(Resources::lastError().find(c.expected), std::string::npos)
        << "got: " << Resources::lastError();
  }
}
