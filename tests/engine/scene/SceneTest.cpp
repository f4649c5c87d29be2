/*
 * Drives a World through whole frames and checks what its objects and components go through: hook
 * order, activation, deferred destruction, lookups, placement under parents and the structure
 * version. Probe components append the hooks they receive to one shared log, which the tests
 * compare as an exact sequence. Outside a creation batch, Awake and OnEnable run inside the call
 * that adds or activates a component, while Start and the updates wait for Step. Where a test
 * clears the log therefore decides which hooks it sees.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/World.h"

using namespace engine;

namespace {

// Global so that probes can write to it without being handed a pointer; the fixture empties it
// before each test.
std::vector<std::string> gLog;

class Probe : public Component {
 public:
  explicit Probe(std::string tag = "p") : tag_(std::move(tag)) {}
  void Awake() override { gLog.push_back(tag_ + ".Awake"); }
  void OnEnable() override { gLog.push_back(tag_ + ".OnEnable"); }
  void Start() override { gLog.push_back(tag_ + ".Start"); }
  // Counted but not logged: some frames hold no physics step, so an entry here would tie the exact
  // sequences to the timing of the steps.
  void FixedUpdate() override { ++fixed; }
  void Update() override {
    ++updates;
    gLog.push_back(tag_ + ".Update");
  }
  void LateUpdate() override { gLog.push_back(tag_ + ".LateUpdate"); }
  void OnDisable() override { gLog.push_back(tag_ + ".OnDisable"); }
  void OnDestroy() override { gLog.push_back(tag_ + ".OnDestroy"); }
  void OnApplicationQuit() override { gLog.push_back(tag_ + ".OnApplicationQuit"); }
  // Logged under the message's own name, so sending "OnThrowEnd" to probe "c" leaves
  // "c.OnThrowEnd".
  bool OnMessage(std::string_view m) override {
    gLog.push_back(tag_ + "." + std::string(m));
    return true;
  }
  int updates = 0;
  int fixed = 0;
  std::string tag_;
};

// Spawns another component from its Start, which must still start before the first Update.
class Spawner : public Component {
 public:
  void Start() override { gameObject()->AddComponent<Probe>("spawned"); }
};

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override { gLog.clear(); }
  World world;
};

}  // namespace

// Adding the component logs Awake and OnEnable before any frame has run. The log is cleared in
// between, so the second comparison holds just what Step itself causes.
TEST_F(SceneTest, HookOrderOverAFrame) {
  GameObject* go = world.CreateObject("a");
  go->AddComponent<Probe>("a");
  EXPECT_EQ(gLog, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));  // at once
  gLog.clear();
  world.Step();
  EXPECT_EQ(gLog, (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate"}));
}

// A run of zero frames quits before anything has started; the singletons a quit tears down
// must not be reached by a hook afterwards.
TEST_F(SceneTest, NoFrameHooksRunOnceTheWorldQuits) {
  world.CreateObject("started")->AddComponent<Probe>("s");
  world.Step();
  // Added after the only frame, so it is awake but has not started. It must still get
  // OnApplicationQuit, and no Start afterwards.
  world.CreateObject("fresh")->AddComponent<Probe>("f");
  gLog.clear();
  world.Quit();
  // The second Quit must add no second OnApplicationQuit, and the two steps after it must neither
  // run hooks nor advance the frame count, which stays at 1.
  world.Quit();
  world.Step();
  world.Step();
  EXPECT_EQ(gLog, (std::vector<std::string>{"s.OnApplicationQuit", "f.OnApplicationQuit"}));
  EXPECT_EQ(world.time().frameCount, 1);
}

TEST_F(SceneTest, ComponentsCreatedByStartStartBeforeTheirFirstUpdate) {
  // The spawned probe wakes inside the spawner's Start, in the middle of the frame, and its own
  // Start, Update and LateUpdate all follow in that same frame.
  world.CreateObject("s")->AddComponent<Spawner>();
  world.Step();
  EXPECT_EQ(gLog, (std::vector<std::string>{"spawned.Awake", "spawned.OnEnable", "spawned.Start",
                                            "spawned.Update", "spawned.LateUpdate"}));
}

TEST_F(SceneTest, InactiveObjectsWaitForCreationHookAndGetNoUpdates) {
  GameObject* go = world.CreateObject("a");
  // Deactivated before the component is added, so that even Awake is held back; SetActive(true)
  // then runs Awake and OnEnable at once, without waiting for a frame.
  go->SetActive(false);
  Probe* p = go->AddComponent<Probe>("a");
  world.Step();
  EXPECT_TRUE(gLog.empty());
  go->SetActive(true);
  EXPECT_EQ(gLog, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  world.Step();
  EXPECT_EQ(p->updates, 1);
  // Disabling the component alone is enough to stop its updates while its object stays active.
  p->SetEnabled(false);
  world.Step();
  EXPECT_EQ(p->updates, 1);
}

TEST_F(SceneTest, PhysicsStepsFollowScaledTime) {
  Probe* p = world.CreateObject("a")->AddComponent<Probe>();
  for (int i = 0; i < 60; ++i) world.Step();  // one second
  // 50 physics steps in 60 frames means one step per 0.02 s of scaled time, not one per frame.
  EXPECT_EQ(p->fixed, 50);
  // With a zero scale the clock stands at 1.0 and no physics step comes due, yet Update and the
  // frame count go on from 60 to 120.
  world.time().timeScale = 0.0f;
  for (int i = 0; i < 60; ++i) world.Step();
  EXPECT_EQ(p->fixed, 50);
  EXPECT_EQ(p->updates, 120);
  EXPECT_NEAR(world.time().time, 1.0, 1e-4);
  EXPECT_EQ(world.time().frameCount, 120);
}

TEST_F(SceneTest, DestructionIsDeferredAndTakesChildren) {
  GameObject* parent = world.CreateObject("parent");
  GameObject* child = world.CreateObject("child", parent->transform());
  child->AddComponent<Probe>("c");
  // The refs are taken before the destruction so they can show its moment: still set after
  // Destroy, empty once the frame has ended. Raw pointers could not be tested that way.
  Ref<GameObject> childRef(child);
  Ref<Probe> probeRef(child->GetComponent<Probe>());
  gLog.clear();
  world.Destroy(parent);
  world.Destroy(parent);  // harmless twice
  EXPECT_TRUE(childRef);
  // A queued object is hidden from Find at once, although it stays alive until the frame ends.
  EXPECT_EQ(world.Find("parent"), nullptr);  // being destroyed
  world.Step();
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(probeRef);
  EXPECT_EQ(world.objectCount(), 0u);
  // The component still ran its frame, then went.
  std::vector<std::string> expected{"c.Start", "c.Update", "c.LateUpdate", "c.OnDisable",
                                    "c.OnDestroy"};
  EXPECT_EQ(gLog, expected);
}

TEST_F(SceneTest, FindSkipsInactiveAndLookupsFollowHierarchyOrder) {
  GameObject* root = world.CreateObject("root");
  GameObject* a = world.CreateObject("a", root->transform());
  GameObject* b = world.CreateObject("b", root->transform());
  GameObject* a1 = world.CreateObject("target", a->transform());
  GameObject* b1 = world.CreateObject("target", b->transform());
  Probe* pa = a1->AddComponent<Probe>("a1");
  Probe* pb = b1->AddComponent<Probe>("b1");
  // Both objects are named "target"; a comes before b under root, so the one below a wins until a
  // is deactivated.
  EXPECT_EQ(world.Find("target"), a1);
  a->SetActive(false);
  EXPECT_EQ(world.Find("target"), b1);
  EXPECT_EQ(root->GetComponentInChildren<Probe>(), pb);
  // Passing true includes inactive objects, so the probe below the inactive a comes first again.
  EXPECT_EQ(root->GetComponentInChildren<Probe>(true), pa);
  // The search upward begins at the object itself, so a1 finds its own probe, while root has none
  // on itself and no parent.
  EXPECT_EQ(a1->GetComponentInParent<Probe>(), pa);
  EXPECT_EQ(root->GetComponentInParent<Probe>(), nullptr);
  std::vector<Probe*> all;
  root->GetComponentsInChildren(all, true);
  EXPECT_EQ(all, (std::vector<Probe*>{pa, pb}));
}

TEST_F(SceneTest, ReparentKeepsWorldOrLocalPlacement) {
  GameObject* parent = world.CreateObject("parent");
  parent->transform()->SetPosition({10, 0, 0});
  parent->transform()->SetEulerAngles({0, 90, 0});
  parent->transform()->SetLocalScale({2, 2, 2});
  GameObject* child = world.CreateObject("child");
  child->transform()->SetPosition({10, 0, 2});

  // Keeping the world placement rewrites the local one: the offset (0,0,2), turned back by 90
  // degrees and halved, becomes local (-1,0,0), and the local scale becomes 0.5.
  child->transform()->SetParent(parent->transform(), true);
  Vec3 p = child->transform()->position();
  EXPECT_NEAR(p.x, 10, 1e-4);
  EXPECT_NEAR(p.z, 2, 1e-4);
  EXPECT_NEAR(child->transform()->lossyScale().x, 1, 1e-5);
  EXPECT_NEAR(child->transform()->eulerAngles().y, 0, 1e-3);

  // With false the local values stay and the world placement changes instead, so without a parent
  // the two positions are equal.
  child->transform()->SetParent(nullptr, false);
  EXPECT_NEAR(child->transform()->position().x, child->transform()->localPosition().x, 1e-6);
  child->transform()->SetParent(parent->transform(), false);
  // Local (0,0,1) scaled by 2 and turned by 90 degrees lands at +x.
  child->transform()->SetLocalPosition({0, 0, 1});
  p = child->transform()->position();
  EXPECT_NEAR(p.x, 12, 1e-4);
  EXPECT_NEAR(p.z, 0, 1e-4);
  // No cycles.
  parent->transform()->SetParent(child->transform());
  // Parenting an object to its own child is refused, and the parent stays a root.
  EXPECT_EQ(parent->transform()->parent(), nullptr);
}

// Asking where LookAt or SetRotation would leave a transform gives, to the last bit, what the
// write would leave, under a turned parent whose rotation rounds the stored local one, and
// writes nothing.
TEST_F(SceneTest, RotationQueriesMatchTheWritesBitForBitAndWriteNothing) {
  GameObject* parent = world.CreateObject("parent");
  parent->transform()->SetEulerAngles({3.7f, 41.3f, -12.9f});
  GameObject* child = world.CreateObject("child", parent->transform());
  child->transform()->SetLocalPosition({0.3f, 1.1f, -0.7f});
  child->transform()->SetLocalEulerAngles({0, 17.1f, 0});
  Transform* t = child->transform();
  // The last target is the transform's own position, which gives no direction to look in; query
  // and write must agree there too.
  const Vec3 targets[] = {{5, 1, 9}, {-3, 0.2f, 0.1f}, {0.31f, 7, -0.69f}, t->position()};
  for (const Vec3& target : targets) {
    // Equal rotation alone would not show that nothing was written, so the version is compared as
    // well.
    const uint64_t version = t->worldVersion();
    const Quat before = t->rotation();
    const Quat asked = t->LookAtRotation(target);
    EXPECT_EQ(t->worldVersion(), version);
    EXPECT_EQ(t->rotation(), before);
    t->LookAt(target);
    EXPECT_EQ(t->rotation(), asked);
  }
  const Quat q = Quat::Euler({10, 200, 30});
  const Quat asked = t->RotationAfterSet(q);
  t->SetRotation(q);
  EXPECT_EQ(t->rotation(), asked);
}

TEST_F(SceneTest, DeactivationCascadesAndMessagesReachComponents) {
  GameObject* parent = world.CreateObject("parent");
  GameObject* child = world.CreateObject("child", parent->transform());
  child->AddComponent<Probe>("c");
  gLog.clear();
  parent->SetActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  // Only the parent's own flag was cleared. The child keeps its flag and is inactive through its
  // parent, yet SendMessage still reaches its component.
  EXPECT_TRUE(child->activeSelf());
  EXPECT_EQ(gLog, (std::vector<std::string>{"c.OnDisable"}));
  EXPECT_TRUE(child->SendMessage("OnThrowEnd"));
  EXPECT_EQ(gLog.back(), "c.OnThrowEnd");
}

TEST_F(SceneTest, CreationBatchDelaysAwakeUntilTheTreeIsBuilt) {
  world.BeginCreationBatch();
  GameObject* go = world.CreateObject("a");
  go->AddComponent<Probe>("a");
  go->AddComponent<Probe>("b");
  EXPECT_TRUE(gLog.empty());
  world.EndCreationBatch();
  // Each component gets its Awake and OnEnable as a pair, in the order added, rather than all
  // Awakes first.
  EXPECT_EQ(gLog, (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
}

TEST_F(SceneTest, WallClockIsInjectable) {
  ManualClock clock;
  clock.Set(100.0);
  world.SetWallClock(&clock);
  EXPECT_EQ(world.wallClock().Now(), 100.0);
  // The world reads the installed clock on each call, so advancing it shows without installing it
  // again.
  clock.Advance(30.0);
  EXPECT_EQ(world.wallClock().Now(), 130.0);
  // Null brings back the default clock, and it also drops the pointer to the local clock before
  // that goes out of scope.
  world.SetWallClock(nullptr);
  EXPECT_GT(world.wallClock().Now(), 0.0);
}

// Per-frame lookups keep their answer while the structure version stays, so every change a
// search by name or type could see must move it, and a plain frame must not.
TEST_F(SceneTest, StructureVersionMovesWithEverythingASearchCouldSee) {
  GameObject* a = world.CreateObject("a");
  GameObject* b = world.CreateObject("b");
  Probe* probe = b->AddComponent<Probe>();
  GameObject* c = world.CreateObject("c", b->transform());
  world.CreateObject("d", b->transform());
  // Lets the probe start now, so that the first case measures a frame with nothing pending.
  world.Step();

  struct Change {
    const char* what;
    std::function<void()> make;
    bool moves;
  };
  // The cases run in order on one world and build on each other: c has moved to a by the
  // sibling-order case, so b's child 0 is then d. Destruction counts twice, once when queued,
  // since Find stops seeing the object, and once when flushed.
  const std::vector<Change> changes = {
      {"a frame", [&] { world.Step(); }, false},
      {"a move",
       [&] {
         a->transform()->SetPosition({1, 2, 3});
       },
       false},
      {"setting active as it is", [&] { a->SetActive(true); }, false},
      {"create", [&] { world.CreateObject("e"); }, true},
      {"rename", [&] { a->SetName("renamed"); }, true},
      {"add a component", [&] { a->AddComponent<Probe>(); }, true},
      {"deactivate", [&] { b->SetActive(false); }, true},
      {"reactivate", [&] { b->SetActive(true); }, true},
      {"re-parent", [&] { c->transform()->SetParent(a->transform(), false); }, true},
      {"sibling order", [&] { b->transform()->GetChild(0)->SetAsLastSibling(); }, true},
      {"queue a component's destruction", [&] { world.Destroy(probe); }, true},
      {"its destruction at the frame's end", [&] { world.FlushDestroyed(); }, true},
      {"queue an object's destruction", [&] { world.Destroy(c); }, true},
      {"its destruction at the frame's end", [&] { world.FlushDestroyed(); }, true},
  };
  for (const Change& change : changes) {
    const uint64_t before = world.structureVersion();
    // Compared for any difference, not for a step of one, so a change may move the version more
    // than once.
    change.make();
    EXPECT_EQ(world.structureVersion() != before, change.moves) << change.what;
  }
}
