/*
 * Checks that the plain and the component-based singleton hand out one shared instance through
 * ins(), initialise it once, and make a new one after it is disposed or destroyed. Plain
 * singletons are tested without a scene; the component-based ones live in an engine::World that
 * the fixture builds anew for each test. The quit state and IsUnitTestMode outlive a test, so the
 * fixture resets the first before a test and the second after it.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "engine/run/RunContext.h"
#include "game/core/VornMonoSingleton.h"
#include "game/core/VornSingleton.h"

namespace {

class Counter : public VornSingleton<Counter> {
 public:
  void OnSingletonInit() override { ++inits; }
  int inits = 0;

 private:
  friend class ::ObjectFactory;
  Counter() = default;
};

class OpenDoor : public VornSingleton<OpenDoor> {
 public:
  OpenDoor() = default;  // public: not allowed for a singleton
};

class Service : public VornMonoSingleton<Service> {
 public:
  void OnSingletonInit() override { ++inits; }
  int inits = 0;
};

// Asks for itself while it is being made, as MainClient's creation hook does through the
// stored progress, whose keys carry the project name.
class SelfAsking : public VornMonoSingleton<SelfAsking> {
 public:
  void Awake() override { seenInAwake = ins(); }
  void OnSingletonInit() override { ++inits; }
  SelfAsking* seenInAwake = nullptr;
  int inits = 0;
};

class Pathed : public VornMonoSingleton<Pathed> {
 public:
  // Names two objects, A at the top and B beneath it; the component ends up on B.
  static constexpr MonoSingletonPath kMonoSingletonPath{"A/B"};
};

class MonoSingletonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // NothingIsCreatedOnceTheApplicationQuits leaves Service refusing to create instances, which
    // would make ins() return null in whatever test runs next.
    Service::ResetApplicationQuit();
    Pathed::ResetApplicationQuit();
    SelfAsking::ResetApplicationQuit();
  }
  // Done here rather than in the test that sets the flag, because a failed ASSERT leaves that test
  // early while TearDown still runs.
  void TearDown() override { MonoSingletonCreator::IsUnitTestMode = false; }
  engine::World world;
};

}  // namespace

TEST(VornSingleton, CreatedOnceOnFirstAccessAndRecreatedAfterDispose) {
  Counter* a = Counter::ins();
  EXPECT_EQ(Counter::ins(), a);
  EXPECT_EQ(a->inits, 1);
  a->Dispose();
  Counter* b = Counter::ins();
  // Initialising the old object again would have counted 2, so 1 on both pointers shows that a
  // second object was made.
  EXPECT_EQ(b->inits, 1);
  EXPECT_EQ(a->inits, 1);  // the disposed one is still safe to read
  b->Dispose();
}

TEST(VornSingleton, ConcurrentFirstAccessesShareOneInstance) {
  Counter* seen[8] = {};
  std::vector<std::thread> threads;
  // Each thread writes its own slot, so the array needs no lock. The init capture calls Current()
  // on the spawning thread, which hands the test's run to the worker to bind.
  for (auto& s : seen)
    threads.emplace_back([&s, run = &engine::RunContext::Current()] {
      engine::RunScope bound(*run);
      s = Counter::ins();
    });
  // Joining first makes the workers' writes to seen visible here; reading the slots earlier would
  // be a data race.
  for (auto& t : threads) t.join();
  for (auto* s : seen) EXPECT_EQ(s, seen[0]);
  EXPECT_EQ(seen[0]->inits, 1);
  seen[0]->Dispose();
}

TEST(VornSingleton, PublicConstructorIsRefusedWithTheFactoryMessage) {
  for (int attempt = 0; attempt < 2; ++attempt) {  // and the instance stays absent
    try {
      OpenDoor::ins();
      FAIL() << "expected a failure";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "Non-Public Constructor() not found! in OpenDoor");
    }
  }
}

TEST_F(MonoSingletonTest, AdoptsTheDesignerPlacedComponent) {
  engine::GameObject* go = world.CreateObject("Placed");
  Service* placed = go->AddComponent<Service>();
  // Counted after the placement, so an equal count at the end shows that ins() adopted the
  // component and built no object of its own.
  size_t before = world.objectCount();
  EXPECT_EQ(Service::ins(), placed);
  EXPECT_EQ(Service::ins(), placed);
  EXPECT_EQ(placed->inits, 1);
  EXPECT_EQ(world.objectCount(), before);
}

TEST_F(MonoSingletonTest, CreatesOnePersistentObjectNamedLikeTheClass) {
  Service* s = Service::ins();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(Service::ins(), s);
  EXPECT_EQ(world.objectCount(), 1u);
  EXPECT_EQ(s->gameObject()->name(), "Service");
  EXPECT_TRUE(s->gameObject()->persistent());
  // Destroying the component forgets it; the next access makes a new one.
  world.Destroy(s->gameObject());
  // Destroy takes effect at the end of the frame, so the object is gone only after this step.
  world.Step();
  Service* again = Service::ins();
  // s dangles by now and its memory may have been reused, so the new pointer is checked for null
  // but not compared with s.
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(world.objectCount(), 1u);
}

TEST_F(MonoSingletonTest, CreationHookThatAsksForTheInstanceGetsTheOneBeingMade) {
  SelfAsking* s = SelfAsking::ins();
  ASSERT_NE(s, nullptr);
  // Had the nested call started a second creation, this pointer would differ and the object count
  // below would exceed 1.
  EXPECT_EQ(s->seenInAwake, s);
  EXPECT_EQ(SelfAsking::ins(), s);
  EXPECT_EQ(s->inits, 1);
  EXPECT_EQ(world.objectCount(), 1u);
}

TEST_F(MonoSingletonTest, DeclaredPathBuildsMissingObjectsOnly) {
  Pathed* p = Pathed::ins();
  ASSERT_NE(p, nullptr);
  engine::GameObject* b = p->gameObject();
  EXPECT_EQ(b->name(), "B");
  ASSERT_NE(b->transform()->parent(), nullptr);
  engine::GameObject* a = b->transform()->parent()->gameObject();
  EXPECT_EQ(a->name(), "A");
  EXPECT_TRUE(a->persistent());
  EXPECT_FALSE(b->persistent());  // only the topmost object is marked
  // Takes B and the component along at once, so the next access has to build again.
  world.DestroyImmediate(a);

  engine::GameObject* existing = world.CreateObject("A");
  p = Pathed::ins();
  ASSERT_NE(p, nullptr);
  // An A that already stands in the scene is used as the parent and only B is added; a second A
  // would show up as a second root.
  EXPECT_EQ(p->transform()->parent()->gameObject(), existing);
  EXPECT_EQ(world.roots().size(), 1u);
}

TEST_F(MonoSingletonTest, NothingIsCreatedOnceTheApplicationQuits) {
  Service* s = Service::ins();
  world.Quit();
  EXPECT_TRUE(Service::IsApplicationQuit());
  // Null is returned even though an instance had been made before the quit.
  EXPECT_EQ(Service::ins(), nullptr);
  world.Step();
  EXPECT_EQ(world.objectCount(), 0u);
  (void)s;
}

// In the game Dispose destroys the component's object at the end of the frame and leaves the
// objects above it; in unit-test mode the whole chain up to the top goes at once.
TEST_F(MonoSingletonTest, DisposeInTheGameAndInUnitTestMode) {
  for (bool unitTest : {false, true}) {
    SCOPED_TRACE(unitTest ? "unit-test mode" : "game");
    MonoSingletonCreator::IsUnitTestMode = unitTest;
    Pathed* p = Pathed::ins();
    ASSERT_NE(p, nullptr);
    // These references turn false once their target is gone, so they can be tested after the
    // disposal, when raw pointers would dangle.
    engine::Ref<Pathed> old(p);
    // The id is kept because a new component could land at the old address, which would make a
    // pointer comparison meaningless.
    const engine::ObjectId oldId = p->id();
    engine::Ref<engine::GameObject> b(p->gameObject());
    engine::Ref<engine::GameObject> a(b->transform()->parent()->gameObject());
    EXPECT_EQ(a->persistent(), !unitTest);
    // A second child of A tells the modes apart: it survives when only B is destroyed and goes
    // when the chain is removed from the top.
    engine::Ref<engine::GameObject> sibling(world.CreateObject("C", a->transform()));

    p->Dispose();
    if (unitTest) {
      EXPECT_FALSE(old);
      EXPECT_FALSE(b);
      EXPECT_FALSE(a);
      EXPECT_FALSE(sibling);  // it went with its parent
      EXPECT_EQ(world.objectCount(), 0u);
    } else {
      ASSERT_TRUE(b);
      EXPECT_TRUE(b->destroying());
      EXPECT_FALSE(a->destroying());
      world.Step();
      EXPECT_FALSE(old);
      EXPECT_FALSE(b);
      EXPECT_TRUE(a);
      EXPECT_TRUE(sibling);
    }
    // Forgotten: the next access makes a new one.
    Pathed* again = Pathed::ins();
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->id() == oldId);
    EXPECT_EQ(again->transform()->parent()->gameObject()->name(), "A");
    // Iterates over a copy, since destroying a root changes the world's own list.
    for (engine::GameObject* root : std::vector<engine::GameObject*>(world.roots())) {
      world.DestroyImmediate(root);
    }
  }
}

// Uses no fixture, because the fixture's world would be the current one. The quit state is reset
// first so that null can only come from the absent scene.
TEST(MonoSingleton, NoSceneMeansNone) {
  Service::ResetApplicationQuit();
  ASSERT_EQ(engine::World::current(), nullptr);
  EXPECT_EQ(Service::ins(), nullptr);
}
