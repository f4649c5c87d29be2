/*
 * Drives animators through a real world and animation system, frame by frame, and compares the
 * messages they send with the frames those should arrive in. A recorder beside each animator under
 * test for events appends what it hears to one shared log, so order between figures shows as well
 * as order within a clip. The first tests use a small controller whose key times are exact in
 * float; the later ones use the game's humanoid controller, whose keys also fall between frames or
 * on boundaries that float sums narrowly miss.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"
#include "engine/scene/World.h"
#include "game/content/CharacterRigs.h"

using namespace engine;

namespace {

// "a" loops with one key; "b" is a one-shot with keys at its start, middle and end and returns
// to "a" at its end; "c" is reached from "b" only.
const char* kController = R"({
  "rig": "Humanoid",
  "floats": { "offset": 0 },
  "triggers": ["go", "jump", "back"],
  "states": [
    { "name": "a", "length": 1.0, "loop": true, "cycleOffset": "offset",
      "events": [ { "name": "Tick", "time": 0.25 } ] },
    { "name": "b", "length": 0.5,
      "events": [ { "name": "Start", "time": 0 }, { "name": "Mid", "normalizedTime": 0.5 },
                  { "name": "End", "time": 0.5 } ] },
    { "name": "c", "length": 1.0, "loop": true }
  ],
  "transitions": [
    { "from": "any", "to": "b", "trigger": "jump" },
    { "from": ["b"], "to": "c", "trigger": "go" },
    { "from": ["b"], "to": "a", "exitTime": 1.0 },
    { "from": "any", "to": "a", "trigger": "back" }
  ]
})";

// Frames of 1/64 s keep the clip times exact in float.
constexpr float kFrame = 1.0f / 64.0f;

// Writes each message, with its figure's tag in front, to the shared log. The entry is made before
// the optional handler runs, so a message whose handler changes the animator's state is still
// recorded.
class Recorder : public Component {
 public:
  Recorder(std::vector<std::string>* log, std::string tag) : log_(log), tag_(std::move(tag)) {}
  bool OnMessage(std::string_view m) override {
    log_->push_back(tag_ + std::string(m));
    if (onMessage) onMessage(m);
    return true;
  }
  std::function<void(std::string_view)> onMessage;

 private:
  // Not owned: the log has to outlive the recorder.
  std::vector<std::string>* log_;
  std::string tag_;
};

class AnimatorTest : public ::testing::Test {
 protected:
  // Builds a figure with a recorder and an animator. The controller is parsed on the first call
  // only and shared by later figures, so what differs between them, such as state, triggers and
  // floats, has to live in the animator. The newest recorder is at the back of the list.
  Animator* Make(const std::string& tag = "", bool active = true) {
    GameObject* go = world.CreateObject("figure" + tag);
    // Set before the components are added, so those of an inactive figure join an object that is
    // already asleep.
    go->SetActive(active);
    recorders.push_back(go->AddComponent<Recorder>(&log, tag));
    Animator* a = go->AddComponent<Animator>();
    static auto parsed = AnimatorController::Parse(kController, "test");
    a->SetController(parsed.controller);
    return a;
  }
  void Run(int frames, float dt = kFrame) {
    for (int i = 0; i < frames; ++i) world.Step(dt);
  }
  int Count(const std::string& entry) const {
    return static_cast<int>(std::count(log.begin(), log.end(), entry));
  }

  World world;
  // Declared after the world it is built on, so it is also destroyed before it.
  AnimationSystem system{world};
  std::vector<std::string> log;
  std::vector<Recorder*> recorders;
};

}  // namespace

TEST_F(AnimatorTest, TriggerWaitsForATransitionThatTakesItAndResetClearsIt) {
  Animator* anim = Make();
  EXPECT_FALSE(anim->SetTrigger("nope"));
  ASSERT_TRUE(anim->SetTrigger("go"));  // "go" only leaves "b"
  Run(10);
  EXPECT_EQ(anim->currentState(), "a");
  EXPECT_TRUE(anim->IsTriggerSet("go"));
  // The trigger set ten frames ago is still waiting, so the first frame in "b" takes it and moves
  // on to "c", which uses it up.
  anim->Play("b");
  Run(1);
  EXPECT_EQ(anim->currentState(), "c");
  EXPECT_FALSE(anim->IsTriggerSet("go"));

  anim->SetTrigger("go");
  anim->ResetTrigger("go");
  // Same path as before, but the cleared trigger leaves "b" with nothing to take, and one frame is
  // far from its exit at 0.5 s.
  anim->Play("b");
  Run(1);
  EXPECT_EQ(anim->currentState(), "b");
}

TEST_F(AnimatorTest, AnyStateTransitionsLeaveEveryStateAndListedOnesOnlyTheirs) {
  struct Case {
    const char* start;
    const char* trigger;
    const char* end;
    bool stillSet;
  };
  // A trigger is used up only when a transition takes it. "go" leaves "b" alone, so from "a" or
  // "c" the state stays and the trigger remains set.
  const Case cases[] = {
      {"a", "jump", "b", false},
      {"c", "jump", "b", false},
      {"b", "go", "c", false},
      {"a", "go", "a", true},
      {"c", "go", "c", true},
      {"b", "jump", "b", true},  // no transition to itself unless asked for
  };
  for (const Case& c : cases) {
    Animator* anim = Make();
    anim->Play(c.start);
    anim->SetTrigger(c.trigger);
    Run(1);
    EXPECT_EQ(anim->currentState(), c.end) << c.start << " + " << c.trigger;
    EXPECT_EQ(anim->IsTriggerSet(c.trigger), c.stillSet) << c.start << " + " << c.trigger;
    // Removes the figure so that the next case starts without it.
    world.Destroy(anim->gameObject());
  }
}

TEST_F(AnimatorTest, EventsFireInTheFrameThatReachesTheirKeyAndNeverAtTimeScaleZero) {
  Animator* anim = Make();
  Run(1);
  anim->Play("b");

  world.time().timeScale = 0.0f;
  // Even the key at time 0 has to wait: entering "b" does not raise it, the first frame that moves
  // time does.
  Run(50);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(anim->normalizedTime(), 0.0f);

  world.time().timeScale = 1.0f;
  std::vector<std::pair<int, std::string>> seen;
  for (int frame = 1; frame <= 40; ++frame) {
    // Clearing before each step ties what is in the log to this one frame.
    log.clear();
    Run(1);
    for (auto& e : log) seen.push_back({frame, e});
  }
  // Start on the first frame, Mid at 0.25 s (frame 16), End at 0.5 s (frame 32), then back to
  // "a", whose key is a quarter second away.
  EXPECT_EQ(seen,
            (std::vector<std::pair<int, std::string>>{{1, "Start"}, {16, "Mid"}, {32, "End"}}));
  EXPECT_EQ(anim->currentState(), "a");
}

TEST_F(AnimatorTest, LongFramesRaiseEveryKeyTheyCrossInOrder) {
  Animator* anim = Make();
  Run(1);
  anim->Play("b");
  // Steps of 0.3 s stay under the longest frame the world allows. The first covers the keys at 0
  // and 0.25 s; the third takes "a" from 0.1 to 0.4 s, past its key at 0.25 s.
  world.Step(0.3f);
  EXPECT_EQ(log, (std::vector<std::string>{"Start", "Mid"}));
  world.Step(0.3f);  // crosses the end and 0.1 s into "a"
  EXPECT_EQ(log, (std::vector<std::string>{"Start", "Mid", "End"}));
  EXPECT_EQ(anim->currentState(), "a");
  world.Step(0.3f);
  EXPECT_EQ(log.back(), "Tick");
}

TEST_F(AnimatorTest, LoopingEventsFireOncePerLoopAtAnyFrameLength) {
  Animator* slow = Make("s:");
  Animator* fast = Make("f:");
  fast->speed = 8.0f;  // two loops in each quarter-second frame
  Run(16, 0.25f);      // 4 s
  // The slow figure meets its key at 0.25, 1.25, 2.25 and 3.25 s. The fast one plays 32 s of clip
  // in the same time, one key for each second-long loop.
  EXPECT_EQ(Count("s:Tick"), 4);
  EXPECT_EQ(Count("f:Tick"), 32);
  // Normalized time keeps counting whole loops instead of wrapping back to 0.
  EXPECT_NEAR(slow->normalizedTime(), 4.0f, 1e-4f);
}

TEST_F(AnimatorTest, OffsetShiftsWhereALoopStarts) {
  Make("0:");
  Animator* shifted = Make("h:");
  shifted->SetFloat("offset", 0.5f);  // set before the first frame, as the game does
  Run(32);                            // half a second
  EXPECT_EQ(Count("0:Tick"), 1);
  // Starting at 0.5 puts this loop already past its key at 0.25, and a key skipped by the offset
  // is not raised afterwards.
  EXPECT_EQ(Count("h:Tick"), 0);
  // Half a cycle of offset plus 0.5 s of a one-second clip.
  EXPECT_NEAR(shifted->normalizedTime(), 1.0f, 1e-4f);
  Run(16);  // the shifted loop reaches its key at 0.75 s
  EXPECT_EQ(Count("h:Tick"), 1);
}

TEST_F(AnimatorTest, AHandlerThatChangesStateStopsTheRestOfTheClip) {
  Animator* anim = Make();
  recorders.back()->onMessage = [&](std::string_view m) {
    if (m == "Start") anim->Play("c");
  };
  Run(1);
  anim->Play("b");
  world.Step(0.3f);
  // "c" has no keys and no exit time, so more frames would add to the log only if "b" were still
  // playing.
  Run(40);
  EXPECT_EQ(log, (std::vector<std::string>{"Start"}));  // Mid was in the same frame
  EXPECT_EQ(anim->currentState(), "c");
}

TEST_F(AnimatorTest, SystemAdvancesActiveAnimatorsInCreationOrder) {
  Animator* first = Make("1:", false);  // wakes after the second one
  Animator* second = Make("2:");
  Animator* off = Make("3:");
  off->SetEnabled(false);
  // Waking last must not move it behind the second figure: both reach their key in frame 16, and
  // the log has to show creation order.
  first->gameObject()->SetActive(true);
  Run(16);
  EXPECT_EQ(log, (std::vector<std::string>{"1:Tick", "2:Tick"}));
  EXPECT_EQ(off->normalizedTime(), 0.0f);
  // The disabled animator still counts, though its time stands still.
  EXPECT_EQ(system.size(), 3u);
  world.Destroy(second->gameObject());
  Run(1);
  EXPECT_EQ(system.size(), 2u);
}

TEST_F(AnimatorTest, HumanoidThrowReleasesThenFinishesThenStandsIdle) {
  GameObject* go = world.CreateObject("player");
  go->AddComponent<Recorder>(&log, "");
  auto* anim = go->AddComponent<Animator>();
  anim->controller = "Animator/Humanoid";
  // One frame lets the animator take up the controller named by its path and settle in its first
  // state before the throw is asked for.
  Run(1);
  ASSERT_EQ(anim->currentState(), "idle");
  anim->SetTrigger("throw");
  std::vector<std::pair<int, std::string>> seen;
  int idleFrame = 0;
  float elbowAboveShoulder = 0.0f;
  const int shoulder = HumanoidRig().IndexOf("rightUpperArm");
  const int elbow = HumanoidRig().IndexOf("rightLowerArm");
  for (int frame = 1; frame <= 60; ++frame) {
    log.clear();
    Run(1);
    for (auto& e : log) seen.push_back({frame, e});
    // Zero means not back yet, so only the first idle frame is kept.
    if (!idleFrame && anim->currentState() == "idle") idleFrame = frame;
    if (frame == 16) {  // wind-up, a quarter second in
      Vec3 s, e;
      Quat q;
      // Both calls write into the same rotation, which is not used; only the two heights matter.
      anim->pose().ModelSpace(shoulder, s, q);
      anim->pose().ModelSpace(elbow, e, q);
      elbowAboveShoulder = e.y - s.y;
    }
  }
  // Release at 0.35 s, finish at 0.75 s, back to idle at the clip's end (0.8 s).
  EXPECT_EQ(seen, (std::vector<std::pair<int, std::string>>{{23, "OnThrowEnd"},
                                                            {48, "OnThrowFinished"}}));
  // 0.8 s is 51.2 frames, so the return to idle comes in frame 52.
  EXPECT_EQ(idleFrame, 52);
  EXPECT_GT(elbowAboveShoulder, 0.1f);
}

TEST_F(AnimatorTest, HumanoidRunCyclesOfDifferentOffsetsAreOutOfStep) {
  Animator* anims[3];
  // The first two share an offset as a control: their legs must agree, which shows that the gap to
  // the third comes from its offset alone.
  const float offsets[3] = {0.0f, 0.0f, 0.25f};
  for (int i = 0; i < 3; ++i) {
    anims[i] = world.CreateObject("p")->AddComponent<Animator>();
    anims[i]->controller = "Animator/Humanoid";
    anims[i]->SetFloat("offset", offsets[i]);
    anims[i]->SetTrigger("run");
  }
  Run(30);
  auto leg = [](Animator* a) { return a->pose().Find("leftUpperLeg")->rotation; };
  EXPECT_EQ(anims[0]->currentState(), "run");
  EXPECT_LT(Quat::Angle(leg(anims[0]), leg(anims[1])), 0.01f);
  EXPECT_GT(Quat::Angle(leg(anims[0]), leg(anims[2])), 10.0f);
}

// Key times that fall on a frame boundary fire on that frame, at the frame lengths the game
// runs at, even though the summed float deltas fall a hair short of the key.
TEST_F(AnimatorTest, HumanoidKeysOnAFrameBoundaryFireOnThatFrame) {
  // At 1/60 s the throw's keys at 0.35 and 0.75 s and its end at 0.8 s fall exactly on frames 21,
  // 45 and 48. At 0.02 s the two keys lie at 17.5 and 37.5 frames and round up to 18 and 38, while
  // the end falls on frame 40. A key missed by a rounding error would show up one frame late.
  struct Case {
    const char* trigger;
    float frame;
    std::vector<std::pair<int, std::string>> events;
    int idleFrame;  // the clip's end returns to idle
  } cases[] = {
      {"throw", 1.0f / 60.0f, {{21, "OnThrowEnd"}, {45, "OnThrowFinished"}}, 48},
      {"throw", 0.02f, {{18, "OnThrowEnd"}, {38, "OnThrowFinished"}}, 40},
      {"getupprone", 1.0f / 60.0f, {{1, "OnStandStart"}, {84, "OnStandEnd"}}, 84},
      {"getupprone", 0.02f, {{1, "OnStandStart"}, {70, "OnStandEnd"}}, 70},
      {"getupsupine", 0.02f, {{1, "OnStandStart"}, {80, "OnStandEnd"}}, 80},
  };
  for (const Case& c : cases) {
    GameObject* go = world.CreateObject("player");
    go->AddComponent<Recorder>(&log, "");
    auto* anim = go->AddComponent<Animator>();
    anim->controller = "Animator/Humanoid";
    // This frame is spent in idle, so frame 1 of the count below is the first frame of the
    // triggered clip.
    Run(1, c.frame);
    anim->SetTrigger(c.trigger);
    std::vector<std::pair<int, std::string>> seen;
    int idleFrame = 0;
    // Runs well past the clip's end, so an event raised twice or late would show up too.
    for (int frame = 1; frame <= 120; ++frame) {
      log.clear();
      Run(1, c.frame);
      for (auto& e : log) seen.push_back({frame, e});
      if (!idleFrame && anim->currentState() == "idle") idleFrame = frame;
    }
    EXPECT_EQ(seen, c.events) << c.trigger << " in frames of " << c.frame;
    EXPECT_EQ(idleFrame, c.idleFrame) << c.trigger << " in frames of " << c.frame;
    // Gone at once, so this figure cannot write to the shared log during the next case.
    world.DestroyImmediate(go);
  }
}
