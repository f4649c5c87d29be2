// Whole matches on the real templates, headless, with fixed seeds.
#include <gtest/gtest.h>

#include "engine/camera/VirtualCamera.h"
#include "engine/math/Mathf.h"
#include "engine/ui/RectTransform.h"
#include "game/core/TransformExtensions.h"
#include "tests/scenarios/ScenarioFixture.h"

namespace {

// Announcements of `name` so far.
int Events(const Scenario& s, const std::string& name) {
  int n = 0;
  for (const auto& l : s.Lines("event"))
    n += l.find("\"name\":\"" + name + "\"") != std::string::npos;
  return n;
}

// Starts the match with a press that is held (a release could throw).
void Start(Scenario& s) {
  s.pointer().Down(s.frame() + 1, {540, 700});
  s.Step(2);
  ASSERT_TRUE(s.controller()->isStart);
}

}  // namespace

TEST(MatchScenario, CatchingEveryAiPlayerWinsAndOnlyTheDecidingCatchIsSilent) {
  Scenario s(1, 3);
  ASSERT_TRUE(s.loaded());
  s.Step();
  ASSERT_EQ(s.Players().size(), 4u);
  Start(s);
  std::vector<Player*> ai;
  for (Player* p : s.Players()) {
    if (!p->isSelf) ai.push_back(p);
  }
  ASSERT_EQ(ai.size(), 3u);
  ai[0]->OnColliderDog();
  s.Step();
  ai[1]->OnColliderDog();
  s.Step();
  EXPECT_EQ(Events(s, "GAME_DEAD"), 2);
  EXPECT_FALSE(s.controller()->isEnd);
  ai[2]->OnColliderDog();
  const int64_t decided = s.frame();
  EXPECT_TRUE(s.controller()->isEnd);
  EXPECT_EQ(s.self()->unitState, UnitState::Win);
  EXPECT_EQ(s.controller()->playerList.size(), 1u);
  EXPECT_EQ(s.controller()->deadList.size(), 3u);
  EXPECT_EQ(Events(s, "GAME_DEAD"), 2);  // the deciding catch announces nothing
  ASSERT_EQ(s.Lines("result").size(), 1u);
  EXPECT_NE(s.Lines("result")[0].find("\"win\":true"), std::string::npos);
  s.Seconds(1.2f);
  auto panels = s.Lines("panel");
  ASSERT_FALSE(panels.empty());
  EXPECT_NE(panels.back().find("UI/SettlePanel"), std::string::npos) << panels.back();
  EXPECT_NEAR(Scenario::FrameOf(panels.back()) - decided, 60, 1);
  // Caught AI players lie in the arena in the caught look.
  for (Player* p : ai) EXPECT_EQ(p->unitState, UnitState::End);
}

TEST(MatchScenario, TheUserCaughtLosesAndLaterCatchesChangeNothing) {
  Scenario s(1, 5);
  s.Step();
  Start(s);
  Player* self = s.self();
  Player* ai = s.FirstAi();
  self->OnColliderDog();
  EXPECT_TRUE(s.controller()->isEnd);
  EXPECT_EQ(self->unitState, UnitState::Win);  // out of play, without the "fail" trigger
  EXPECT_NE(self->curAnimation, "fail");
  ai->OnColliderDog();
  EXPECT_EQ(s.controller()->playerList.size(), 3u);
  EXPECT_EQ(s.Lines("result").size(), 1u);
  EXPECT_NE(s.Lines("result")[0].find("\"win\":false"), std::string::npos);
  // Touches after the decision do nothing.
  s.pointer().Up(s.frame() + 1, {540, 700}).Down(s.frame() + 2, {540, 700});
  s.Seconds(1.2f);
  EXPECT_NE(s.Lines("panel").back().find("UI/FailPanel"), std::string::npos);
  EXPECT_EQ(Events(s, "GAME_START"), 1);  // touches after the decision start nothing
  EXPECT_EQ(Events(s, "GAME_DEAD"), 0);
}

TEST(MatchScenario, QuarryCaughtWhileTheBoneFliesGetsItAndPassesItOnTwoSecondsLater) {
  Scenario s(1, 7);
  s.Step();
  Start(s);
  auto players = s.Players();
  Player* thrower = s.Holder();
  ASSERT_TRUE(thrower);
  Player* target = nullptr;
  for (Player* p : players) {
    if (p != thrower && !p->isSelf) target = p;
  }
  ASSERT_TRUE(target);
  s.controller()->OnThrowed(target, thrower->body()->position() + engine::Vec3{0, 1, 0});
  ASSERT_TRUE(s.bone()->gameObject()->activeSelf());
  target->OnColliderDog();
  // No hand-over while the bone flies: it lands with the caught player, who passes it on.
  for (int i = 0; i < 600 && s.bone()->gameObject()->activeSelf(); ++i) s.Step();
  ASSERT_FALSE(s.bone()->gameObject()->activeSelf()) << "the bone never reached its target";
  auto picks = s.Lines("pick");
  ASSERT_EQ(picks.size(), 2u);
  EXPECT_NE(picks[1].find(target->gameObject()->name()), std::string::npos);
  const int64_t landed = Scenario::FrameOf(picks[1]);
  s.Seconds(2.2f);
  picks = s.Lines("pick");
  ASSERT_EQ(picks.size(), 3u);
  EXPECT_NEAR(Scenario::FrameOf(picks[2]) - landed, 120, 1);
  Player* holder = s.Holder();
  ASSERT_TRUE(holder);
  EXPECT_NE(holder, target);
  EXPECT_EQ(s.dog()->chaseUnit.get(), holder);
}

TEST(MatchScenario, TwoCatchesWithinTwoSecondsHandTheBoneOverOnceAfterTheSecond) {
  Scenario s(2, 11);  // five players
  s.Step();
  Start(s);
  std::vector<Player*> ai;
  for (Player* p : s.Players()) {
    if (!p->isSelf) ai.push_back(p);
  }
  ASSERT_GE(ai.size(), 3u);
  // The user's player holds the bone and never lets go, so no throw puts a bone in flight.
  for (Player* p : s.Players()) p->SetBoneOwner(false);
  s.self()->SetObstacle(false);
  s.self()->OnPicked(false);
  s.dog()->StopDogMove();  // and the dog waits
  const size_t picksBefore = s.Lines("pick").size();
  ai[0]->OnColliderDog();
  s.Seconds(1.0f);
  ai[1]->OnColliderDog();
  const int64_t second = s.frame();
  s.Seconds(1.5f);
  EXPECT_EQ(s.Lines("pick").size(), picksBefore) << "the first catch's hand-over was replaced";
  s.Seconds(1.0f);
  auto picks = s.Lines("pick");
  ASSERT_EQ(picks.size(), picksBefore + 1);
  EXPECT_NEAR(Scenario::FrameOf(picks.back()) - second, 120, 1);
}

TEST(MatchScenario, NextLevelLeavesNoPlayerOfTheOldMatch) {
  Scenario s(1, 13);
  s.Step();
  Start(s);
  s.FirstAi()->OnColliderDog();
  s.Step();
  Game::ins()->NextGame();
  s.Step();
  std::vector<Player*> all;
  s.world().FindObjectsOfType(all, true);
  EXPECT_EQ(all.size(), s.Players().size());
  EXPECT_EQ(all.size(), 4u);
  for (Player* p : all) EXPECT_EQ(p->controller.get(), s.controller());
  int games = 0;
  for (auto* root : s.world().roots()) games += root->name() == "Game";
  EXPECT_EQ(games, 1);
}

TEST(MatchScenario, OffScreenArrowsSitAtTheSideTheFigureLeftBy) {
  Scenario s(1, 19);
  s.Step();
  Start(s);
  Player* ai = s.FirstAi();
  ASSERT_TRUE(ai && ai->arrowImage.get()) << "the HUD hands out arrows at the start";
  engine::Image* arrow = ai->arrowImage.get();
  auto* rt = arrow->gameObject()->GetComponent<engine::RectTransform>();
  ASSERT_TRUE(rt);
  engine::Transform* bone = TransformExtensions::GetChildByName(arrow->transform(), "Bone");
  ASSERT_TRUE(bone);
  ai->SetObstacle(false);  // the quarry: its arrow shows the bone
  // A narrow lens, so that a figure can stand beside the view inside the arena (the navigation
  // keeps it there): the shipped one shows the arena's whole width.
  s.world().FindObjectOfType<engine::VirtualCamera>()->fieldOfView = 20.0f;
  s.Step();  // the main camera takes the lens after the frame's hooks
  struct Case {
    float x;
    bool shown;
    float anchorX, turn;
  } cases[] = {
      {-200.0f, true, -360.0f, 90.0f}, {200.0f, true, 360.0f, -90.0f}, {0.0f, false, 0, 0}};
  for (const auto& c : cases) {
    ai->isStart = false;  // holds it where it is put
    ai->body()->SetPosition({c.x, 0, 0});
    s.Step();
    EXPECT_EQ(arrow->gameObject()->activeSelf(), c.shown) << c.x;
    if (!c.shown) continue;
    EXPECT_FLOAT_EQ(rt->anchoredPosition.x, c.anchorX);
    EXPECT_NEAR(arrow->transform()->localEulerAngles().z, engine::mathf::WrapAngle360(c.turn),
                1e-3f);
    EXPECT_TRUE(bone->gameObject()->activeSelf());
  }
  // The dog has one too, used as it is.
  engine::Image* dogArrow = s.dog()->arrowImage.get();
  ASSERT_TRUE(dogArrow);
  s.dog()->StopDogMove();
  s.dog()->transform()->SetPosition({-300, 0, 0});
  s.Step();
  EXPECT_TRUE(dogArrow->gameObject()->activeSelf());
}

// A catch is the start of a contact: a player the dog already touches when it is handed the
// bone (caught next to it, or pressed into a corner with it) must be caught all the same, or
// the holder could never get away and the match would never end.
TEST(MatchScenario, AHolderTheDogAlreadyTouchesIsCaught) {
  Scenario s(1, 3);
  s.Step();
  Start(s);
  Player* p = nullptr;
  for (Player* q : s.Players()) {
    if (!q->isSelf && !q->isBoneHolder) p = q;
  }
  ASSERT_TRUE(p);
  p->isStart = false;  // holds it where it is put
  s.dog()->StopDogMove();
  s.dog()->transform()->SetPosition(p->body()->position() + engine::Vec3{0.7f, 0, 0});
  s.Step(5);
  ASSERT_FALSE(p->isDead());
  ASSERT_TRUE(p->isFarDog) << "the dog does not touch the player";
  p->SetObstacle(false);
  p->OnPicked(false);
  s.dog()->SetNavTarget(p);
  s.Step(10);
  EXPECT_TRUE(p->isDead());
  ASSERT_FALSE(s.Lines("catch").empty());
  EXPECT_NE(s.Lines("catch").back().find(p->gameObject()->name()), std::string::npos);
}

// The old level goes at the end of the frame that builds the next one; its dog may stand on a
// spawn point of the new level. Nothing of the old level may touch the new one meanwhile.
TEST(MatchScenario, TheOldLevelsDogCatchesNobodyOfTheNextLevel) {
  Scenario s(1, 13);
  s.Step();
  Start(s);
  s.FirstAi()->OnColliderDog();
  s.Step();
  Dog* oldDog = s.dog();
  const size_t catches = s.Lines("catch").size();
  Game::ins()->NextGame();
  ASSERT_NE(s.dog(), oldDog);
  // Every new player is a quarry, and the old dog stands on one of them.
  for (Player* p : s.Players()) p->SetObstacle(false);
  Player* spawned = s.FirstAi();
  oldDog->transform()->SetPosition(spawned->body()->position() + engine::Vec3{0.3f, 0, 0});
  s.Step(3);
  EXPECT_EQ(s.Lines("catch").size(), catches);
  for (Player* p : s.Players()) EXPECT_FALSE(p->isDead()) << p->gameObject()->name();
}

// A player caught before the match starts stays out: the start does not set it running.
TEST(MatchScenario, APlayerOutBeforeTheStartIsNotSetRunning) {
  Scenario s(1, 13);
  s.Step();
  Player* ai = s.FirstAi();
  ai->OnColliderDog();
  ASSERT_EQ(ai->unitState, UnitState::End);
  Start(s);
  s.Step(30);
  EXPECT_EQ(ai->unitState, UnitState::End);
  for (const auto& l : s.Lines("state")) {
    if (l.find("\"player\":\"" + ai->gameObject()->name() + "\"") == std::string::npos) continue;
    EXPECT_EQ(l.find("\"from\":\"End\""), std::string::npos) << l;
  }
}
