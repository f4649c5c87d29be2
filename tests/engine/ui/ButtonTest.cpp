#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace engine::test {
namespace {

class Owner : public Component {};

class ButtonTest : public UiFixture {
 protected:
  Button* MakeButton(const char* name, Vec2 at, Vec2 size = {100, 60}) {
    RectTransform* rt = Element(name, at, size);
    return rt->gameObject()->AddComponent<Button>();
  }
  Owner* MakeOwner() { return world.CreateObject("owner")->AddComponent<Owner>(); }
  std::vector<std::string> log;
};

TEST_F(ButtonTest, ClicksReachLiveSubscribersInOrderWhileInteractable) {
  Button* b = MakeButton("b", {});
  Owner* first = MakeOwner();
  Owner* second = MakeOwner();
  b->Subscribe(first, [&] { log.push_back("first"); });
  ButtonSubscription sub = b->Subscribe(second, [&] { log.push_back("second"); });
  b->Subscribe(nullptr, [&] { log.push_back("button's own"); });

  b->Click();
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "button's own"}));

  log.clear();
  b->Unsubscribe(sub);
  world.DestroyImmediate(first->gameObject());  // subscriptions die with their owner
  b->Click();
  EXPECT_EQ(log, (std::vector<std::string>{"button's own"}));
  EXPECT_EQ(b->subscriberCount(), 1u);

  log.clear();
  b->interactable = false;
  b->Click();
  b->interactable = true;
  b->gameObject()->SetActive(false);
  b->Click();
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(b->clickCount(), 2);
}

TEST_F(ButtonTest, SubscriptionChangesDuringAClickTakeEffectAfterIt) {
  Button* b = MakeButton("b", {});
  Owner* owner = MakeOwner();
  ButtonSubscription later;
  ButtonSubscription self;
  self = b->Subscribe(owner, [&] {
    log.push_back("once");
    b->Unsubscribe(self);
    b->Unsubscribe(later);  // removed before its turn: does not run
    b->Subscribe(owner, [&] { log.push_back("added"); });
  });
  later = b->Subscribe(owner, [&] { log.push_back("later"); });
  b->Click();
  b->Click();
  EXPECT_EQ(log, (std::vector<std::string>{"once", "added"}));
  b->UnsubscribeAll(owner);
  EXPECT_EQ(b->subscriberCount(), 0u);
}

TEST_F(ButtonTest, PointerClicksTheTopmostButtonPressedAndReleasedOverIt) {
  Button* back = MakeButton("back", {0, 0}, {200, 200});
  Button* front = MakeButton("front", {60, 0}, {100, 100});  // later sibling: on top
  // A caption child of the front button: the press bubbles up to the button.
  RectTransform* caption = Element("caption", {}, {100, 100}, front->gameObject(), false);
  caption->gameObject()->AddComponent<Text>()->raycastTarget = true;
  int backClicks = 0, frontClicks = 0;
  back->Subscribe(nullptr, [&] { ++backClicks; });
  front->Subscribe(nullptr, [&] { ++frontClicks; });

  world.Step();                                        // frame 1: first layout
  script.Down(2, Px({60, 0})).Up(2, Px({65, 5}));      // same frame, over front
  script.Down(3, Px({-60, 0})).Up(4, Px({-50, -50}));  // over back only, across frames
  script.Down(5, Px({-60, 0})).Up(5, Px({60, 0}));     // down on back, up on front: nothing
  script.Down(6, Px({60, 0})).Up(6, Px({300, 500}));   // released off every button
  for (int i = 0; i < 5; ++i) world.Step();
  EXPECT_EQ(frontClicks, 1);
  EXPECT_EQ(backClicks, 1);

  // A non-interactable button on top still takes the pointer: nothing under it clicks.
  front->interactable = false;
  script.Down(7, Px({60, 0})).Up(7, Px({60, 0}));
  world.Step();
  EXPECT_EQ(frontClicks, 1);
  EXPECT_EQ(backClicks, 1);

  // Deactivated, it lets the press through to the button below.
  front->gameObject()->SetActive(false);
  script.Down(8, Px({60, 0})).Up(8, Px({60, 0}));
  world.Step();
  EXPECT_EQ(backClicks, 2);
}

}  // namespace
}  // namespace engine::test
