// The result panels, the gold counter and the HUD over whole levels on the shipped templates.
#include <gtest/gtest.h>

#include <string>

#include "engine/run/RunContext.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/EventArgs.h"
#include "game/core/GameEvent.h"
#include "game/core/TransformExtensions.h"
#include "game/core/UIManager.h"
#include "game/presentation/CameraContoroller.h"
#include "game/presentation/CameraFollow.h"
#include "game/presentation/GameUI.h"
#include "game/presentation/Guide.h"
#include "game/presentation/Settle.h"
#include "game/presentation/TextCountDown.h"
#include "game/services/Advertising.h"
#include "tests/scenarios/ScenarioFixture.h"

namespace {

// An advertising double: fill on demand, and a record of what the panels asked for.
struct FakeAds : Advertising {
  bool ready = false;
  bool watchToTheEnd = true;
  int interstitials = 0;
  int lastLevel = -1;
  // Both start as the opposite of what the win test expects, so a call that never came cannot pass
  // for a right one.
  bool lastNoCd = true, lastResetTime = false;
  std::string lastPlacement;
  bool isRewardedAdReady() override { return ready; }
  // The reward runs inside this call, before it returns, so a click on the rewarded button has its
  // reward callback run before Click returns.
  void OnShowRewardsAd(const std::string& adtype, std::function<void()> reward) override {
    lastPlacement = adtype;
    if (watchToTheEnd) reward();
  }
  // Notes the request and answers false; the win test still expects the panel to be gone one frame
  // after the click.
  bool OnShowInterstitialAd(int level, bool isNoCd, bool isResetTime) override {
    ++interstitials;
    lastLevel = level;
    lastNoCd = isNoCd;
    lastResetTime = isResetTime;
    return false;
  }
};

// Installs the double for one scope without owning it. Declare it after the double and before the
// Scenario: destruction runs backwards, so the scenario ends while the double is installed, and
// the pointer is cleared before the double dies.
struct AdsInstalled {
  explicit AdsInstalled(Advertising* ads) { Advertising::SetCurrent(ads); }
  ~AdsInstalled() { Advertising::SetCurrent(nullptr); }
};

// Boots a level, starts the match and decides it: a win (every AI caught) or a loss.
void Decide(Scenario& s, bool win) {
  s.Step();
  // Input is booked for a coming frame, so each press or release needs steps after it before it
  // counts.
  s.pointer().Down(s.frame() + 1, {540, 700});
  s.Step(2);
  s.pointer().Up(s.frame() + 1, {540, 700});
  s.Step(2);
  // With the dog halted, the catches made by hand below are the ones that decide the match.
  s.dog()->StopDogMove();
  if (win) {
    for (Player* p : s.Players()) {
      if (!p->isSelf) p->OnColliderDog();
    }
  } else {
    s.self()->OnColliderDog();
  }
  // A fatal assertion needs a void function and leaves only this helper; the calling test runs on.
  ASSERT_TRUE(s.controller()->isEnd);
}

// Looked up afresh at each call, so a null result tells the tests that the panel is closed.
engine::GameObject* Panel(Scenario& s, const char* name) { return s.world().Find(name); }

// A null parent and a missing child both give null, so a panel that never opened can be passed
// straight in.
engine::GameObject* Child(engine::GameObject* parent, const char* name) {
  engine::Transform* t =
      parent ? TransformExtensions::GetChildByName(parent->transform(), name) : nullptr;
  return t ? t->gameObject() : nullptr;
}

// These read the stored preferences, not the running game's state, so they prove that a value was
// written. The fallbacks are 0 gold and level 1.
int StoredGold() { return engine::RunContext::Current().prefs().GetInt("GAME_GOLDNUM", 0); }
int StoredLevel() { return engine::RunContext::Current().prefs().GetInt("GAME_LEVELID", 1); }

}  // namespace

TEST(Panels, AWinPays105RaisesTheLevelAndShowsContinueAfter345Seconds) {
  FakeAds ads;
  AdsInstalled installed(&ads);
  Scenario s(1, 4);
  Decide(s, true);
  s.Seconds(1.0f);
  s.Step();
  engine::GameObject* panel = Panel(s, "SettlePanel");
  ASSERT_TRUE(panel);
  const int64_t opened = s.frame();
  s.Step();  // its first frame pays and writes
  EXPECT_EQ(StoredGold(), 105);
  EXPECT_EQ(StoredLevel(), 2);
  engine::GameObject* next = Child(panel, "NextButton");
  ASSERT_TRUE(next);
  int64_t shown = -1;
  // The cap of 400 frames, over six seconds, turns a button that never appears into a failed
  // assertion instead of an endless loop.
  for (int i = 0; i < 400 && shown < 0; ++i) {
    s.Step();
    if (next->activeSelf()) shown = s.frame();
  }
  ASSERT_GE(shown, 0);
  // 3.45 seconds are 207 frames at 60 a second; the two frames of slack accept 205 to 209.
  EXPECT_NEAR(static_cast<double>(shown - opened) / 60.0, 3.45, 2.0 / 60.0);
  auto* level = Child(panel, "LevelText")->GetComponent<engine::Text>();
  EXPECT_EQ(level->text, "Level 1");  // the level just won
  next->GetComponent<engine::Button>()->Click();
  EXPECT_EQ(ads.interstitials, 1);
  // The advert is asked for with the level just played, though the game has moved on to level 2 by
  // the end of the test.
  EXPECT_EQ(ads.lastLevel, 1);
  EXPECT_FALSE(ads.lastNoCd);
  EXPECT_TRUE(ads.lastResetTime);
  s.Step();
  EXPECT_FALSE(Panel(s, "SettlePanel"));
  EXPECT_EQ(Game::ins()->level, 2);
  EXPECT_EQ(StoredGold(), 105);  // nothing more than the base reward
}

TEST(Panels, AWatchedRewardedAdvertPaysThreeTimesAndAsksForNoInterstitial) {
  FakeAds ads;
  AdsInstalled installed(&ads);
  Scenario s(1, 6);
  // Keeps the first argument of the latest event; -1 means that none has come.
  struct AddGold {
    int value = -1;
    void On(EventArgs& e) {
      if (e.args && !e.args->empty()) value = *(*e.args)[0].As<int>();
    }
  } added;
  Decide(s, true);
  EventUtil::AddListener(GameEvent::GAME_ADDGOLD, EventHandler::Of(&added, &AddGold::On));
  s.Seconds(1.0f);
  s.Step(3);
  engine::GameObject* panel = Panel(s, "SettlePanel");
  ASSERT_TRUE(panel);
  auto* settle = panel->GetComponent<Settle>();
  engine::Button* rewarded = settle->nextButton.get();
  engine::GameObject* mask = Child(rewarded->gameObject(), "GreyMask");
  s.Seconds(1.6f);  // past the intro: the rewarded button is up
  EXPECT_TRUE(rewarded->gameObject()->activeSelf());
  EXPECT_FALSE(rewarded->interactable);  // greyed while no advert is ready
  EXPECT_TRUE(mask->activeSelf());
  // Switched on by hand so that greying cannot be what stops the click: the missing advert alone
  // must keep the gold at 105.
  rewarded->interactable = true;
  rewarded->Click();  // nothing happens without an advert
  EXPECT_EQ(StoredGold(), 105);
  // Greyed again, so that the next step proves the panel itself enables the button once an advert
  // is ready.
  rewarded->interactable = false;
  ads.ready = true;
  s.Step();  // the first frame an advert is ready
  EXPECT_TRUE(rewarded->interactable);
  EXPECT_FALSE(mask->activeSelf());
  rewarded->Click();
  s.Step();
  EXPECT_EQ(ads.lastPlacement, "EndRewardsAd");
  // The base 105 was already paid, so tripling adds 210 to reach 315. The event carries the full
  // 315, not the 210.
  EXPECT_EQ(StoredGold(), 315);
  EXPECT_EQ(added.value, 315);
  EXPECT_EQ(ads.interstitials, 0);
  EXPECT_FALSE(Panel(s, "SettlePanel"));
  // Removal names the same object and method as the registration. It must happen before the local
  // listener goes out of scope, because the handler points at it.
  EventUtil::RemoveListener(GameEvent::GAME_ADDGOLD, EventHandler::Of(&added, &AddGold::On));
}

TEST(Panels, ALossChangesNeitherGoldNorLevelAndTheSameLevelComesAgain) {
  Scenario s(3, 8);
  Decide(s, false);
  s.Seconds(1.0f);
  s.Step();
  engine::GameObject* panel = Panel(s, "FailPanel");
  ASSERT_TRUE(panel);
  engine::GameObject* next = Child(panel, "NextButton");
  for (int i = 0; i < 120 && !next->activeSelf(); ++i) s.Step();
  ASSERT_TRUE(next->activeSelf());
  next->GetComponent<engine::Button>()->Click();
  s.Step();
  // Zero is also the fallback, so this holds whether nothing was written or a zero was.
  EXPECT_EQ(StoredGold(), 0);
  EXPECT_EQ(StoredLevel(), 3);
  EXPECT_EQ(Game::ins()->level, 3);
  EXPECT_FALSE(Panel(s, "FailPanel"));
}

TEST(Panels, GameNextComesOnceTheNewControllerHasItsPlayers) {
  Scenario s(1, 10);
  s.Step();
  struct Watcher {
    size_t players = 0;
    void On(EventArgs&) {
      // The controller is looked up while the event is being sent, which catches an event sent
      // before the players exist; a look after NextGame returns would miss that.
      GameController* c = Game::ins()->gameController.get();
      players = c ? c->playerList.size() : 0;
    }
  } watcher;
  EventUtil::AddListener(GameEvent::GAME_NEXT, EventHandler::Of(&watcher, &Watcher::On));
  Game::ins()->NextGame();
  // No frame is stepped in between, so both the building of the level's four players and the event
  // must happen inside NextGame. A missed event would leave 0.
  EXPECT_EQ(watcher.players, 4u);
  EventUtil::RemoveListener(GameEvent::GAME_NEXT, EventHandler::Of(&watcher, &Watcher::On));
}

TEST(Hud, TheCountFallsByOnePerCatchThatDecidesNothingAndResetsForTheNextLevel) {
  Scenario s(2, 12);  // five players
  s.Step();
  s.pointer().Down(s.frame() + 1, {540, 700});
  s.Step(2);
  auto* hud = s.world().FindObjectOfType<GameUI>();
  ASSERT_TRUE(hud);
  // Kept across the change of level below: the HUD and its texts outlive the match they show.
  engine::Text* count = hud->CountText.get();
  EXPECT_EQ(count->text, "PLAYER : 5");
  EXPECT_FALSE(hud->LevelText->gameObject()->activeSelf());
  EXPECT_EQ(hud->arrwoList.size(), 5u);  // the user's own player too
  s.dog()->StopDogMove();
  std::vector<Player*> ai;
  for (Player* p : s.Players()) {
    if (!p->isSelf) ai.push_back(p);
  }
  // Read back without a step, so the count must change within the catch itself. Two catches out of
  // five leave the user and two others, and the match stays undecided.
  ai[0]->OnColliderDog();
  EXPECT_EQ(count->text, "PLAYER : 4");
  ai[1]->OnColliderDog();  // a second pulse while the first runs: they never stack
  EXPECT_EQ(count->text, "PLAYER : 3");
  s.Step(3);
  Game::ins()->NextGame();
  s.Step();
  // The count stays at 0 until the next match starts, and the level text hidden during play
  // returns. Nobody won, so it is still level 2.
  EXPECT_EQ(count->text, "PLAYER : 0");
  EXPECT_TRUE(hud->LevelText->gameObject()->activeSelf());
  EXPECT_EQ(hud->LevelText->text, "Level 2");
}

TEST(Hud, ACoinAddsOneGoldAtOnceAndShowsWhenItLands) {
  Scenario s(1, 14);
  s.Step(2);
  // Each event is worth one gold whatever its first argument says: two events carrying 1250 make
  // 2, not 2500.
  EventUtil::DispatchEvent(GameEvent::GAME_SHOWGOLD, {1250, engine::Vec2{300, 900}});
  EventUtil::DispatchEvent(GameEvent::GAME_SHOWGOLD, {1250, engine::Vec2{320, 900}});
  EXPECT_EQ(VornUser::ins()->goldCount, 2);
  s.Step();  // one durable write for both
  EXPECT_EQ(StoredGold(), 2);
  int writes = 0;
  // Counts the traced writes that carry the final total; a write for each event or a repeated save
  // would not leave exactly one.
  for (const auto& l : s.Lines("gold")) writes += l.find("\"value\":2") != std::string::npos;
  EXPECT_EQ(writes, 1);
  engine::GameObject* panel = Panel(s, "MainPanel");
  auto* text = Child(panel, "GoldText")->GetComponent<engine::Text>();
  EXPECT_EQ(text->text, "0");  // not landed yet
  // The stored total runs ahead of the label, which catches up only when the coins have finished
  // their flight.
  s.Seconds(0.6f);
  EXPECT_EQ(text->text, "2");
}

TEST(CameraRig, TallScreensWidenTheLens) {
  struct Case {
    float width, height, factor;
  } cases[] = {
      {1080, 1920, 1.0f},        // exactly 16:9
      {1920, 1080, 1.0f},        // wider
      {1080, 2052, 1.1222222f},  // excess 0.1222
      {1080, 2160, 1.0222222f},  // excess 0.2222, reduced
      {1080, 2340, 1.1888889f},  // excess 0.3889, reduced
      {1440, 3200, 1.2444444f},  // excess 0.4444, reduced
  };
  for (const auto& c : cases) {
    // The factor is 1 plus the excess of height/width over 16:9, never below 1, and an excess
    // above 0.2 first loses 0.2. So 2052/1080 = 1.9 gives 1.1222, while the taller 2160/1080 = 2
    // has an excess of 0.2222 and gives only 1.0222.
    EXPECT_NEAR(CameraContoroller::LensFactor(c.height / c.width, 16.0f / 9.0f), c.factor, 1e-4f)
        << c.width << "x" << c.height;
  }
  // An excess of exactly 0.2 is not reduced.
  EXPECT_NEAR(CameraContoroller::LensFactor(16.0f / 9.0f + 0.2f, 16.0f / 9.0f), 1.2f, 1e-5f);
}

TEST(Hud, CountingTextCountsUpInCentimetresAndThenSendsACoin) {
  Scenario s(1, 16);
  s.Step();
  engine::GameObject* sign = s.world().CreateObject("sign");
  auto* label = sign->AddComponent<engine::Text>();
  auto* counter = sign->AddComponent<TextCountDown>();
  // One value appears in two scales: the label shows it times 10, as 125.0cm, and the coin event
  // carries it times 100, as 1250.
  counter->toNum = 12.5f;
  counter->time = 1.0f;
  struct Coin {
    int amount = -1;
    void On(EventArgs& e) {
      if (e.args && !e.args->empty()) amount = *(*e.args)[0].As<int>();
    }
  } coin;
  EventUtil::AddListener(GameEvent::GAME_SHOWGOLD, EventHandler::Of(&coin, &Coin::On));
  s.Step();
  EXPECT_EQ(label->text, "0.0cm");
  s.Seconds(0.5f);
  // Parsing stops at the unit, so only the number is read. Halfway is 62.5; the bounds leave room
  // for a few frames and for the label's rounding.
  const float halfway = std::stof(label->text);
  EXPECT_GT(halfway, 50.0f);
  EXPECT_LT(halfway, 75.0f);
  EXPECT_EQ(coin.amount, -1);
  s.Seconds(0.6f);
  EXPECT_EQ(label->text, "125.0cm");
  EXPECT_FALSE(counter->isUpdate);
  EXPECT_EQ(coin.amount, 1250);
  EXPECT_EQ(VornUser::ins()->goldCount, 1);  // the HUD's counter took the coin
  EventUtil::RemoveListener(GameEvent::GAME_SHOWGOLD, EventHandler::Of(&coin, &Coin::On));
}

TEST(Hud, TheSteeringHintShowsAtTheFirstTouchAndTheFirstHideEndsThemAll) {
  Scenario s(1, 18);
  s.Step();
  auto* guide = s.world().FindObjectOfType<Guide>();
  ASSERT_TRUE(guide);
  engine::GameObject* finger = guide->fingerImage->gameObject();
  EXPECT_FALSE(finger->activeSelf());
  s.pointer().Down(s.frame() + 1, {540, 700});  // the first touch: "GAME_TOUCH"
  s.Step(2);
  EXPECT_TRUE(finger->activeSelf());
  s.Seconds(1.0f);
  // The first show's hide falls due two seconds after the touch, about one second from here; this
  // show's own would come at about three.
  guide->Show();  // a second show within two seconds
  s.Seconds(1.1f);
  EXPECT_FALSE(finger->activeSelf());  // the first one's hide ended the second as well
  guide->Show();
  // This ends some 3.6 seconds after the touch, past the moment when the second show's hide was
  // due. The finger still showing proves that hide was dropped along with the first.
  s.Seconds(1.5f);
  EXPECT_TRUE(finger->activeSelf());
}

TEST(CameraRig, AFollowerWithoutSpeedSnapsOnceAndStays) {
  Scenario s(1, 20);
  engine::GameObject* target = s.world().CreateObject("target");
  target->transform()->SetPosition({3, 1, 2});
  target->transform()->SetEulerAngles({0, 90, 0});
  engine::GameObject* follower = s.world().CreateObject("follower");
  auto* follow = follower->AddComponent<CameraFollow>();
  follow->followTarget = target;
  s.Step();
  EXPECT_EQ(follower->transform()->position(), engine::Vec3(3, 1, 2));
  // The target moves after the single snap; thirty frames without a speed must leave the follower
  // where it was.
  target->transform()->SetPosition({10, 1, 2});
  s.Step(30);
  EXPECT_EQ(follower->transform()->position(), engine::Vec3(3, 1, 2));
  follow->followSpeed = 5.0f;
  follow->speedRY = 5.0f;
  target->transform()->SetEulerAngles({0, 180, 0});
  // Two seconds to close 7 units on x and finish the turn to 180 degrees. Only the end of the
  // approach is checked, not its path.
  s.Step(120);
  EXPECT_NEAR(follower->transform()->position().x, 10.0f, 0.01f);
  EXPECT_NEAR(follower->transform()->eulerAngles().y, 180.0f, 0.1f);
}

TEST(Panels, AQuickTapOnAPanelsButtonLeavesItWithoutStartingTheNextMatch) {
  Scenario s(2, 22);
  Decide(s, false);
  s.Seconds(1.0f);
  s.Step();
  engine::GameObject* next = Child(Panel(s, "FailPanel"), "NextButton");
  ASSERT_TRUE(next);
  for (int i = 0; i < 120 && !next->activeSelf(); ++i) s.Step();
  s.Step(12);  // its pop-in has ended: it sits where a finger finds it
  // Read only after the pop-in, since the tap below uses this position as its screen point and
  // must hit the button.
  const engine::Vec3 at = next->transform()->position();
  // Down and up within one frame, as a fast tap or a mouse click can be.
  s.pointer().Down(s.frame() + 1, {at.x, at.y}).Up(s.frame() + 1, {at.x, at.y});
  s.Step();
  ASSERT_FALSE(Panel(s, "FailPanel")) << "the tap reached the button";
  // Half a second gives a tap that leaked through to the new level time to start its match.
  s.Step(30);
  EXPECT_FALSE(s.controller()->isStart) << "the next match waits for a touch of its own";
  // The counter-check: a fresh touch does start the match, so the false above was not a game
  // unable to start.
  s.pointer().Down(s.frame() + 1, {540, 700});
  s.Step(2);
  EXPECT_TRUE(s.controller()->isStart);
}

TEST(Hud, NoArrowOfTheOldMatchStaysIntoTheNextLevel) {
  Scenario s(1, 3);
  s.Step();
  s.pointer().Down(s.frame() + 1, {540, 700});
  s.Step(2);
  auto* hud = s.world().FindObjectOfType<GameUI>();
  ASSERT_TRUE(hud);
  // The same image is read again after NextGame, so the dog's arrow has to be hidden for the new
  // level, not destroyed.
  engine::Image* dogArrow = hud->arrowDogImage.get();
  ASSERT_TRUE(dogArrow);
  // The dog far off to the side at the end of the level: its arrow shows.
  s.dog()->StopDogMove();
  s.dog()->transform()->SetPosition(s.self()->body()->position() + engine::Vec3{300, 0, 0});
  // Called directly, so the arrow is switched for this exact position without a frame running in
  // between.
  s.dog()->CheckBound();
  ASSERT_TRUE(dogArrow->gameObject()->activeSelf());
  Game::ins()->NextGame();
  s.Step();
  EXPECT_FALSE(dogArrow->gameObject()->activeSelf());
  // An emptied list passes as well as one whose entries hold no arrow; what must not remain is an
  // entry that still points to one.
  for (const auto& arrow : hud->arrwoList) EXPECT_FALSE(arrow.get());
}
