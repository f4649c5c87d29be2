/*
 * Steps a world holding an UpdateManager and checks which behaviours it calls, in what order and
 * how often. Probes append their name and a pass suffix to a shared log, and Frame() reduces one
 * step's log to the per-frame calls. The tests change the lists from inside a running hook,
 * destroy registered behaviours, and count allocations during steady dispatch.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/World.h"
#include "game/core/UpdateManager.h"
#include "tests/support/AllocationCounter.h"

namespace {

class Probe : public BaseBehaviour {
 public:
  std::string name;
  std::vector<std::string>* log = nullptr;
  std::function<void()> hook;  // runs inside this behaviour's per-frame hook
  int runs = 0;                // every hook call, logged or not
  void onUpdate() override {
    // Logged before the hook runs, so a probe that removes itself still shows up in the pass that
    // called it.
    Note(".u");
    if (hook) hook();
  }
  void onFixedUpdate() override { Note(".f"); }
  void onLateUpdate() override { Note(".l"); }

 private:
  void Note(const char* hook) {
    ++runs;
    if (log) log->push_back(name + hook);
  }
};

class UpdateManagerTest : public ::testing::Test {
 public:
  engine::World world;
  std::vector<std::string> log;
  // Has to stay below world: members are initialised in declaration order, and this initialiser
  // uses it.
  UpdateManager* mgr = world.CreateObject("mgr")->AddComponent<UpdateManager>();

  // Does not register the probe; tests call AddBehaviour themselves to control order and
  // repetition.
  Probe* Make(const std::string& name) {
    Probe* p = world.CreateObject(name)->AddComponent<Probe>();
    p->name = name;
    p->log = &log;
    return p;
  }
  // The per-frame calls of one frame, as "a b c".
  std::string Frame() {
    log.clear();
    world.Step(0.0f);  // no physics step: only the per-frame and late passes
    std::string out;
    for (const std::string& e : log) {
      // Keeps the per-frame entries and cuts their two-character suffix: a.u, b.u, a.l, b.l
      // becomes "a b".
      if (!e.ends_with(".u")) continue;
      if (!out.empty()) out += ' ';
      out.append(e, 0, e.size() - 2);
    }
    return out;
  }
};

}  // namespace

TEST_F(UpdateManagerTest, DrivesEveryListInRegistrationOrderOncePerRegistration) {
  Probe* a = Make("a");
  Probe* b = Make("b");
  mgr->AddBehaviour(a);
  mgr->AddBehaviour(b);
  mgr->AddBehaviour(a);
  world.Step(0.02f);  // one physics step
  // Each pass walks the whole list before the next pass begins, and a, registered twice, is called
  // twice in each.
  EXPECT_EQ(log, (std::vector<std::string>{"a.f", "b.f", "a.f", "a.u", "b.u", "a.u", "a.l", "b.l",
                                           "a.l"}));
  // Turns [a, b, a] into [b, a]; dropping the last entry instead would give "a b".
  mgr->RemoveBehaviour(a);  // one registration goes, the first
  EXPECT_EQ(Frame(), "b a");
}

// Each case starts from [a, b, c]; the hook runs in a's per-frame hook (and d is spare).
TEST_F(UpdateManagerTest, HooksThatChangeTheListsTakeEffectFromTheNextPass) {
  struct Case {
    const char* what;
    std::function<void(UpdateManagerTest&, Probe* a, Probe* b, Probe* c, Probe* d)> hook;
    // What the frame in which the hook fires must show; second is the frame after it.
    const char* first;
    const char* second;
    size_t registrations;  // after both frames
  } cases[] = {
      {"a removes itself",
       [](auto& t, Probe* a, Probe*, Probe*, Probe*) { t.mgr->RemoveBehaviour(a); }, "a b c", "b c",
       2},
      {"a removes b, which has not run yet",
       [](auto& t, Probe*, Probe* b, Probe*, Probe*) { t.mgr->RemoveBehaviour(b); }, "a c", "a c",
       2},
      {"a registers d", [](auto& t, Probe*, Probe*, Probe*, Probe* d) { t.mgr->AddBehaviour(d); },
       "a b c", "a b c d", 4},
      {"a moves itself to the end",
       [](auto& t, Probe* a, Probe*, Probe*, Probe*) {
         // The list becomes [b, c, a], yet a must not run again in the pass that is already under
         // way.
         t.mgr->RemoveBehaviour(a);
         t.mgr->AddBehaviour(a);
       },
       "a b c", "b c a", 3},
      {"a destroys b at once",
       [](auto& t, Probe*, Probe* b, Probe*, Probe*) { t.world.DestroyImmediate(b->gameObject()); },
       "a c", "a c", 2},
      {"a destroys c at the end of the frame",
       [](auto& t, Probe*, Probe*, Probe* c, Probe*) { t.world.Destroy(c->gameObject()); }, "a b c",
       "a b", 2},
  };
  for (const Case& k : cases) {
    Probe* a = Make("a");
    Probe* b = Make("b");
    Probe* c = Make("c");
    Probe* d = Make("d");
    // Some cases destroy b or c, so the cleanup needs references that can tell whether a probe
    // still exists.
    const engine::Ref<Probe> made[] = {a, b, c, d};
    for (Probe* p : {a, b, c}) mgr->AddBehaviour(p);
    // Acts once per case. Without the flag, "a registers d" would add d again in the second frame
    // and end with 5 registrations instead of 4.
    a->hook = [&, fired = false]() mutable {
      if (fired) return;
      fired = true;
      k.hook(*this, a, b, c, d);
    };
    EXPECT_EQ(Frame(), k.first) << k.what;
    EXPECT_EQ(Frame(), k.second) << k.what;
    EXPECT_EQ(mgr->updateList.size(), k.registrations) << k.what;
    // Frame() runs no physics step, so this list has to shed removed and destroyed entries without
    // a pass of its own.
    EXPECT_EQ(mgr->fixedupdateList.size(), k.registrations) << k.what;
    EXPECT_EQ(mgr->latedupdateList.size(), k.registrations) << k.what;

    for (auto* list : {&mgr->updateList, &mgr->fixedupdateList, &mgr->latedupdateList}) {
      list->clear();
    }
    for (const engine::Ref<Probe>& p : made) {  // some are gone already
      if (p) world.Destroy(p->gameObject());
    }
    // Completes the pending destructions, so the next case starts without leftover probes.
    world.Step(0.0f);
  }
}

TEST_F(UpdateManagerTest, ABehaviourThatRegistersItselfAgainRunsOncePerPass) {
  Probe* a = Make("a");
  mgr->AddBehaviour(a);
  int added = 0;
  a->hook = [&] {
    if (added < 3) {  // bounded, so a dispatch that runs additions at once still ends
      ++added;
      mgr->AddBehaviour(a);
    }
  };
  // The single entry runs and adds a second. In the next frame both run and add one each, which
  // reaches the limit of 3 additions, so the third frame runs four entries.
  EXPECT_EQ(Frame(), "a");
  EXPECT_EQ(Frame(), "a a");
  EXPECT_EQ(Frame(), "a a a a");
}

TEST_F(UpdateManagerTest, RegistrationsOfDestroyedBehavioursAreDropped) {
  Probe* a = Make("a");
  Probe* b = Make("b");
  mgr->AddBehaviour(a);
  mgr->AddBehaviour(b);
  mgr->AddBehaviour(b);
  world.Destroy(b->gameObject());
  EXPECT_EQ(Frame(), "a b b");  // still there until the end of the frame
  // Both registrations of b go together, without any call to RemoveBehaviour.
  EXPECT_EQ(Frame(), "a");
  EXPECT_EQ(mgr->updateList.size(), 1u);
  EXPECT_EQ(mgr->fixedupdateList.size(), 1u);
  EXPECT_EQ(mgr->latedupdateList.size(), 1u);
  mgr->RemoveBehaviour(a);
  EXPECT_TRUE(mgr->updateList.empty());
}

TEST_F(UpdateManagerTest, SteadyDispatchAllocatesNothingEvenWhileHooksReorderTheLists) {
  std::vector<Probe*> probes;
  for (int i = 0; i < 32; ++i) {
    std::string name = "p";
    name += std::to_string(i);
    Probe* p = Make(name);
    // Logging builds strings, which would spoil the allocation count.
    p->log = nullptr;
    mgr->AddBehaviour(p);
    probes.push_back(p);
  }
  Probe* mover = probes[3];
  // Moves this probe from its place to the end in every frame, so the lists keep changing while
  // their size stays at 32.
  mover->hook = [&] {
    mgr->RemoveBehaviour(mover);
    mgr->AddBehaviour(mover);
  };
  for (int i = 0; i < 5; ++i) world.Step(0.02f);  // warm-up
  const long before = hbtest::AllocationCount();
  for (int i = 0; i < 100; ++i) world.Step(0.02f);
  EXPECT_EQ(hbtest::AllocationCount() - before, 0);
  // 5 warm-up and 100 measured frames, each with one fixed, one per-frame and one late call, make
  // 315. The mover must reach the same count, neither skipped nor called twice by its moves.
  EXPECT_EQ(probes[0]->runs, 105 * 3);
  EXPECT_EQ(mover->runs, 105 * 3);
}
