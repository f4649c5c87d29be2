// The figures' own rules: triggers, the AI's throw choice, the dog's speed-up chain, the bone's
// flight, falls and the catch.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "engine/animation/Animator.h"
#include "engine/platform/android/AndroidBridge.h"
#include "engine/platform/desktop/DesktopAndroidBridge.h"
#include "engine/random/Random.h"
#include "engine/run/RunContext.h"
#include "engine/scene/Collision.h"
#include "game/characters/ActionEvent.h"
#include "game/services/ServiceStandIns.h"
#include "tests/game/match/MatchFixture.h"
#include "tests/scenarios/ScenarioFixture.h"

TEST(Charactor, SetTriggerNeverRefiresTheCurrentTriggerAndResetsThePreviousOne) {
  MatchFixture m;
  Player* p = m.AddPlayer("p", {0, 0, 0});
  auto* anim = p->moveTrans->AddComponent<engine::Animator>();
  anim->controller = "Animator/Humanoid";
  engine::Resources::SetRoot(std::string(HOTBONE_SOURCE_DIR) + "/assets");
  p->animator = anim;
  p->curAnimation.clear();
  ASSERT_TRUE(anim->controllerAsset());

  p->SetTrigger("run");  // the first one resets nothing
  EXPECT_TRUE(anim->IsTriggerSet("run"));
  anim->Advance(0.02f);  // taken by a transition
  EXPECT_FALSE(anim->IsTriggerSet("run"));
  p->SetTrigger("run");  // not fired again
  EXPECT_FALSE(anim->IsTriggerSet("run"));
  p->SetTrigger("idle");
  p->SetTrigger("fall");  // "idle" was never taken: it must not fire later
  EXPECT_FALSE(anim->IsTriggerSet("idle"));
  EXPECT_TRUE(anim->IsTriggerSet("fall"));
  EXPECT_EQ(p->curAnimation, "fall");
  p->SetTrigger("fall", true);  // a repeat fires without comparing
  EXPECT_TRUE(anim->IsTriggerSet("fall"));
  engine::Resources::SetRoot("");
}

TEST(PlayerAi, ThrowChoiceFollowsTheWeightsOfItsLevel) {
  // Each way of choosing gives a different player: the user's player (in range), the player
  // ahead of the dog, and the player ahead of the thrower.
  MatchFixture m;
  Player* self = m.AddPlayer("self", {-20, 0, 0}, 0, true);
  Player* thrower = m.AddPlayer("thrower", {0, 0, 0}, 0);  // faces +z
  Player* ahead = m.AddPlayer("ahead", {0, 0, 10});
  Player* beforeDog = m.AddPlayer("beforeDog", {10, 0, -10});
  m.dog().transform()->SetPosition({20, 0, -10});
  m.dog().transform()->SetEulerAngles({0, 270, 0});  // running towards -x
  for (AILevel level : {AILevel::S, AILevel::C}) {
    thrower->aiLevel = level;
    thrower->isStart = true;
    thrower->SetBoneOwner(true);
    std::map<Player*, int> counts;
    engine::RunContext::Current().random().Seed(42);
    for (int i = 0; i < 3000; ++i) {
      thrower->throwPlayer.reset();
      thrower->SetState(UnitState::Run);
      thrower->RandomTarget();
      ++counts[thrower->throwPlayer.get()];
    }
    const auto& w = thrower->randomList[static_cast<size_t>(level)];
    EXPECT_NEAR(counts[self] / 30.0, w[0], 3.0) << static_cast<int>(level);
    EXPECT_NEAR(counts[beforeDog] / 30.0, w[1], 3.0) << static_cast<int>(level);
    EXPECT_NEAR(counts[ahead] / 30.0, w[2], 3.0) << static_cast<int>(level);
    EXPECT_EQ(counts[nullptr], 0);
  }
}

TEST(Dog, SpeedsUpInStepsUntilOneIsRefusedAndThenNeverAgain) {
  MatchFixture m;
  Player* quarry = m.AddPlayer("quarry", {0, 0, 20});
  auto* agent = m.dog().gameObject()->AddComponent<engine::NavMeshAgent>();
  agent->speed = 3.5f;
  m.dog().agent = agent;
  m.dog().speed = m.dog().originSpeed = 3.5f;
  m.dog().maxSpeed = 8.0f;
  m.dog().SetNavTarget(quarry);
  EXPECT_EQ(m.dog().curAnimation, "walk");
  struct Step {
    float at;
    float speed;
  } steps[] = {{1.4f, 3.5f}, {1.6f, 5.25f}, {3.1f, 7.0f}, {4.6f, 7.0f}, {9.0f, 7.0f}};
  float t = 0.0f;
  for (const auto& s : steps) {
    while (t < s.at) {
      m.world().Step();
      t += 1.0f / 60.0f;
    }
    EXPECT_FLOAT_EQ(agent->speed, s.speed) << "at " << s.at << " s";
  }
  EXPECT_EQ(m.dog().curAnimation, "run");
  // The refused step left the multiplier raised (2.5): a new chase tries once more, is
  // refused again (3.0), and SetNavSpeed scales by it even past the cap.
  m.dog().SetNavTarget(quarry);
  for (int i = 0; i < 200; ++i) m.world().Step();
  EXPECT_FLOAT_EQ(agent->speed, 7.0f);
  EXPECT_FLOAT_EQ(m.dog().speedOffset, 3.0f);
  m.dog().SetNavSpeed(4.0f);
  EXPECT_FLOAT_EQ(agent->speed, 3.0f * 4.0f);
  // Stopping resets it all.
  m.dog().StopDogMove();
  EXPECT_FLOAT_EQ(agent->speed, 3.5f);
  EXPECT_FLOAT_EQ(m.dog().speedOffset, 1.0f);
  EXPECT_TRUE(agent->isStopped);
  EXPECT_EQ(m.dog().curAnimation, "attack");
}

TEST(Dog, RunsFromFiveAndACandidateAtTheCapIsTaken) {
  struct Case {
    float speed, maxSpeed;
    const char* first;
    float afterStep;
  } cases[] = {{5.0f, 20.0f, "run", 7.5f},
               {4.99f, 20.0f, "walk", 7.485f},
               {4.0f, 6.0f, "walk", 6.0f},    // equal to the cap: taken
               {4.0f, 5.99f, "walk", 4.0f}};  // just above: refused
  for (const auto& c : cases) {
    MatchFixture m;
    Player* quarry = m.AddPlayer("quarry", {0, 0, 20});
    auto* agent = m.dog().gameObject()->AddComponent<engine::NavMeshAgent>();
    agent->speed = c.speed;
    m.dog().agent = agent;
    m.dog().speed = m.dog().originSpeed = c.speed;
    m.dog().maxSpeed = c.maxSpeed;
    m.dog().SetNavTarget(quarry);
    EXPECT_EQ(m.dog().curAnimation, c.first) << c.speed;
    for (int i = 0; i < 95; ++i) m.world().Step();
    EXPECT_NEAR(agent->speed, c.afterStep, 1e-4f) << c.speed << " / " << c.maxSpeed;
  }
}

TEST(Dog, CatchesOnlyItsQuarryAndOnlyOnce) {
  MatchFixture m;
  Player* quarry = m.AddPlayer("quarry", {0, 0, 2});
  Player* other = m.AddPlayer("other", {2, 0, 0});
  m.AddPlayer("third", {5, 0, 5});
  quarry->moveTrans->SetTag("player");
  other->moveTrans->SetTag("player");
  quarry->SetObstacle(false);
  auto touch = [&](Player* p) {
    engine::Collision c;
    c.transform = p->body();
    c.gameObject = p->moveTrans.get();
    m.dog().OnCollisionEnter(c);
  };
  touch(other);
  EXPECT_TRUE(other->isFarDog);
  EXPECT_NE(other->unitState, UnitState::End);
  touch(quarry);
  EXPECT_EQ(quarry->unitState, UnitState::End);
  EXPECT_EQ(m.controller().playerList.size(), 2u);
  touch(quarry);  // already out: nothing
  EXPECT_EQ(m.controller().deadList.size(), 1u);
}

TEST(Bone, HomesLevelOnItsTargetAndBouncesWithinTheWallsSpread) {
  MatchFixture m;
  Player* target = m.AddPlayer("target", {0, 0, 20});
  m.AddPlayer("beside", {-30, 0, 0});
  m.bone().speed = 12.0f;
  m.controller().OnThrowed(target, {0, 1.2f, 0});
  for (int i = 0; i < 30; ++i) m.world().Step();
  const engine::Vec3 p = m.bone().transform()->position();
  EXPECT_NEAR(p.y, 1.2f, 1e-4f);                // level flight at its own height
  EXPECT_NEAR(p.z, 12.0f * 30 / 60.0f, 0.05f);  // at its speed
  EXPECT_NEAR(p.x, 0.0f, 1e-3f);
  // Deflection: the heading lies within the spread of the wall's heading.
  engine::GameObject* wall = m.world().CreateObject("wall");
  wall->transform()->SetEulerAngles({0, 90, 0});
  engine::RunContext::Current().random().Seed(9);
  for (int i = 0; i < 200; ++i) {
    m.bone().OnHitObstacle(wall->transform());
    const float yaw = m.bone().transform()->eulerAngles().y;
    EXPECT_GE(yaw, 45.0f - 1e-3f);
    EXPECT_LE(yaw, 135.0f + 1e-3f);
    EXPECT_TRUE(m.bone().holdPlayer.get());  // someone is always nearest
  }
  EXPECT_EQ(m.HolderCount(), 1);
  // With nobody left in the match it flies straight on, with no target.
  m.controller().playerList.clear();
  m.bone().OnHitObstacle(wall->transform());
  EXPECT_FALSE(m.bone().holdPlayer.get());
  const engine::Vec3 before = m.bone().transform()->position();
  m.world().Step();
  const engine::Vec3 step = m.bone().transform()->position() - before;
  EXPECT_NEAR(step.Length(), 12.0f / 60.0f, 1e-3f);
}

TEST(PlayerFalls, AKnockedOverAiPlayerFallsAndGetsBackToRunning) {
  Scenario s(1, 21);
  s.Step();
  s.pointer().Down(s.frame() + 1, {540, 700});
  s.Step(3);
  Player* ai = s.FirstAi();
  ASSERT_TRUE(ai);
  ASSERT_EQ(ai->unitState, UnitState::Run);
  // A hard shove on the upper body, as a collision with a running figure would give.
  engine::PuppetMaster* puppet = ai->puppetController.get();
  ASSERT_TRUE(puppet);
  const engine::Vec3 push = ai->body()->forward() * 60.0f;
  puppet->Bump("spine", push);
  puppet->Bump("head", push);
  bool fell = false;
  for (int i = 0; i < 30 && !fell; ++i) {
    s.Step();
    fell = ai->unitState == UnitState::Fall;
  }
  ASSERT_TRUE(fell);
  EXPECT_EQ(ai->curAnimation, "fall");
  EXPECT_FLOAT_EQ(ai->puppet->knockOutDistance, 10.0f);
  bool up = false;
  for (int i = 0; i < 60 * 8 && !up; ++i) {
    s.Step();
    up = ai->unitState == UnitState::Run;
  }
  ASSERT_TRUE(up) << "still " << UnitStateName(ai->unitState) << " / " << ai->curAnimation;
  EXPECT_FLOAT_EQ(ai->puppet->knockOutDistance, 0.1f);
  EXPECT_TRUE(ai->canRotate);
  // The trace shows the way down and up again.
  bool sawFall = false, sawUp = false;
  const std::string name = "\"player\":\"" + ai->gameObject()->name() + "\"";
  for (const auto& l : s.Lines("state")) {
    if (l.find(name) == std::string::npos) continue;
    sawFall |= l.find("\"to\":\"Fall\"") != std::string::npos;
    sawUp |= sawFall && l.find("\"from\":\"Fall\",\"to\":\"Run\"") != std::string::npos;
  }
  EXPECT_TRUE(sawFall && sawUp);
}

TEST(Bone, ANewTargetAlreadyTouchingTheBonePicksItUp) {
  // Bounced straight back to its thrower, the bone sits in the thrower's colliders from the
  // start; the thrower must still get it, or the match could never go on.
  Scenario s(1, 17);
  s.Step();
  s.pointer().Down(s.frame() + 1, {540, 700});
  s.Step(3);
  Player* thrower = s.Holder();
  ASSERT_TRUE(thrower);
  Player* target = nullptr;
  for (Player* p : s.Players()) {
    if (p != thrower) target = p;
  }
  s.controller()->OnThrowed(target, thrower->body()->position() + engine::Vec3{0, 1.1f, 0});
  s.Step(2);  // the thrower's own colliders touch the bone, which is not theirs
  ASSERT_TRUE(s.bone()->gameObject()->activeSelf());
  s.controller()->playerList = {thrower};  // the thrower is the nearest to any line
  engine::GameObject* wall = s.world().CreateObject("owall");
  s.bone()->OnHitObstacle(wall->transform());
  ASSERT_EQ(s.bone()->holdPlayer.get(), thrower);
  s.Step(3);
  EXPECT_FALSE(s.bone()->gameObject()->activeSelf());
  ASSERT_FALSE(s.Lines("pick").empty());
  EXPECT_NE(s.Lines("pick").back().find(thrower->gameObject()->name()), std::string::npos);
}

TEST(PlayerAi, AimingAtAPlayerHigherUpTurnsTheBodyWithoutTiltingIt) {
  // A tilted body would run up out of the arena or down through its floor.
  MatchFixture m;
  m.AddPlayer("self", {2, 3, 10}, 0, true);
  Player* thrower = m.AddPlayer("thrower", {0, 0, 0}, 0);
  thrower->aiLevel = AILevel::C;
  thrower->randomList[static_cast<size_t>(AILevel::C)] = {100, 0, 0};  // always the user's
  thrower->isStart = true;
  thrower->SetBoneOwner(true);
  thrower->SetState(UnitState::Run);
  thrower->RandomTarget();
  for (int i = 0; i < 30; ++i) m.world().Step();
  const engine::Vec3 forward = thrower->body()->forward();
  EXPECT_NEAR(forward.y, 0.0f, 1e-4f);
  EXPECT_NEAR(std::atan2(forward.x, forward.z) * 57.29578f, std::atan2(2.0f, 10.0f) * 57.29578f,
              0.5f);
  EXPECT_EQ(thrower->unitState, UnitState::Throw);
}

TEST(PlayerThrow, TheBoneBackDuringTheThrowClipIsThrownAgain) {
  // A pass bounced straight back lands while the thrower's clip still plays on after the
  // release; the next throw must play the clip again and let go of the bone, for the AI and
  // for the user's player alike.
  engine::Resources::SetRoot(std::string(HOTBONE_SOURCE_DIR) + "/assets");
  for (bool self : {false, true}) {
    SCOPED_TRACE(self ? "user's player" : "AI player");
    MatchFixture m;
    Player* thrower = m.AddPlayer("thrower", {0, 0, 0}, 0, self);
    m.AddPlayer("ahead", {0, 0, 10});
    thrower->moveTrans->AddComponent<engine::Animator>()->controller = "Animator/Humanoid";
    thrower->moveTrans->AddComponent<ActionEvent>();
    thrower->animator = thrower->moveTrans->GetComponent<engine::Animator>();
    thrower->aiLevel = AILevel::S;
    thrower->delayList[static_cast<size_t>(AILevel::S)] = {0.2f, 0.2f};  // decides at once
    thrower->randomList[static_cast<size_t>(AILevel::S)] = {0, 0, 100};  // the one ahead
    thrower->isStart = true;
    m.world().Step();
    thrower->OnRun();
    auto throwNow = [&] {
      if (self) {
        thrower->OnStopMove();  // the release of the touch
      } else {
        thrower->SetBoneOwner(true);
        thrower->RandomTarget();
      }
    };
    // Steps until the bone has left the hand, at most a second.
    auto released = [&] {
      for (int i = 0; i < 60; ++i) {
        m.world().Step();
        if (!thrower->isBoneHolder) return true;
      }
      return false;
    };
    thrower->SetBoneOwner(true);
    throwNow();
    ASSERT_TRUE(released());
    ASSERT_EQ(thrower->animator->currentState(), "throw");
    thrower->SetObstacle(false);
    thrower->OnPicked(false);  // back in the hand before the clip ends
    if (self) throwNow();
    EXPECT_TRUE(released()) << "state " << UnitStateName(thrower->unitState);
  }
  engine::Resources::SetRoot("");
}

TEST(PlayerFeedback, ThePhoneVibratesOnlyWhileTheMatchIsUndecided) {
  RegisterServiceStandIns();
  engine::RunContext::Current().SetAndroid(std::make_unique<engine::DesktopAndroidBridge>());
  struct Case {
    const char* what;
    bool decided;
    int vibrations;
  } cases[] = {{"wall", false, 1}, {"wall", true, 0}, {"throw", false, 1}, {"throw", true, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.what) + (c.decided ? " after the decision" : " in play"));
    MatchFixture m;
    Player* self = m.AddPlayer("self", {0, 0, 0}, 0, true);
    Player* ai = m.AddPlayer("ai", {5, 0, 0});
    m.controller().isEnd = c.decided;
    engine::RunContext::Current().trace().Capture();
    engine::RunContext::Current().trace().ClearCaptured();
    if (std::string(c.what) == "wall") {
      self->OnHitWall(nullptr);
    } else {
      ai->SetBoneOwner(true);
      ai->throwPlayer = self;
      ai->SetState(UnitState::Throw);
      ai->ToThrowBone();  // an AI player left in the match after the user's loss
    }
    int n = 0;
    for (const auto& l : engine::RunContext::Current().trace().captured()) {
      n += l.find("\"kind\":\"vibrate\"") != std::string::npos;
    }
    EXPECT_EQ(n, c.vibrations);
    engine::RunContext::Current().trace().Close();
  }
  engine::RunContext::Current().SetAndroid(nullptr);
}
