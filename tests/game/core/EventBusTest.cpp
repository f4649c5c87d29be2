/*
 * Exercises the string-keyed event bus in EventUtil: adding and removing handlers, dispatch order,
 * changes made during a dispatch, tracing and destroyed owners. Most handlers append a name to the
 * shared log gCalls when called, so a test dispatches and then compares the whole sequence, which
 * checks order and call count together. The bus is static state, so the fixture clears it around
 * each test and empties the log beforehand. Tests that dispatch more than once clear the log in
 * between to look at one round alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/run/RunContext.h"
#include "engine/scene/World.h"
#include "engine/trace/Trace.h"
#include "game/core/EventUtil.h"

namespace {

std::vector<std::string> gCalls;

struct Sub {
  std::string name;
  explicit Sub(std::string n) : name(std::move(n)) {}
  // Keeps the payload's address so that two subscribers can be compared, and notes whether the
  // payload held no value at all.
  void On(EventArgs& e) {
    gCalls.push_back(name);
    last = &e;
    sawNone = !e.args.has_value();
  }
  void Other(EventArgs&) { gCalls.push_back(name + ".other"); }
  EventArgs* last = nullptr;
  bool sawNone = false;
};

// Builds a new handler value on each call, so removal through H() works by equality of owner and
// method, not by identity of the handler object.
EventHandler H(Sub* s) { return EventHandler::Of(s, &Sub::On); }

class EventBusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EventUtil::Clear();
    gCalls.clear();
  }
  // The subscribers are locals of the test body and are gone by now, so their entries must not
  // stay on the bus for a later test.
  void TearDown() override { EventUtil::Clear(); }
};

}  // namespace

TEST_F(EventBusTest, SubscriptionsCountAndFreshHandlersUnsubscribe) {
  Sub a("a");
  EventUtil::AddListener("E", H(&a));
  // Adding the same handler twice makes two subscriptions, so one dispatch calls it twice and one
  // removal leaves one call.
  EventUtil::AddListener("E", H(&a));
  EventUtil::DispatchEvent("E");
  EXPECT_EQ(gCalls, (std::vector<std::string>{"a", "a"}));
  EventUtil::RemoveListener("E", H(&a));  // a new, equal handler value
  gCalls.clear();
  EventUtil::DispatchEvent("E");
  EXPECT_EQ(gCalls, (std::vector<std::string>{"a"}));
  // Same owner, other method: not equal.
  EventUtil::RemoveListener("E", EventHandler::Of(&a, &Sub::Other));
  gCalls.clear();
  EventUtil::DispatchEvent("E");
  EXPECT_EQ(gCalls.size(), 1u);
}

TEST_F(EventBusTest, UnsubscribingRemovesTheLastEqualSubscription) {
  Sub a("a"), b("b");
  // The order is a, b, a. Removing the last equal entry leaves a, b, while removing the first
  // would leave b, a, so the log tells the two apart.
  for (Sub* s : {&a, &b, &a}) EventUtil::AddListener("E", H(s));
  EventUtil::RemoveListener("E", H(&a));
  EventUtil::DispatchEvent("E");
  EXPECT_EQ(gCalls, (std::vector<std::string>{"a", "b"}));
}

namespace {

struct Base {
  virtual ~Base() = default;
  void On(EventArgs&) { gCalls.push_back("base"); }
};
// The virtual destructor and the field give this base a size of its own, which moves Base away
// from the start of Derived.
struct Mixin {
  virtual ~Mixin() = default;
  int pad = 0;
};
// Base is not the first base, so a Derived* and its Base* differ in address.
struct Derived : Mixin, Base {
  void Mine(EventArgs&) { gCalls.push_back("mine"); }
};

}  // namespace

TEST_F(EventBusTest, HandlerEqualityIgnoresTheStaticTypeOfTheOwnerPointer) {
  Derived d;
  Base* asBase = &d;
  // Each row subscribes with one spelling of the handler and unsubscribes with another. Derived
  // inherits On, so &Derived::On has the type of a Base member pointer, and the rows differ in the
  // owner pointer's type or in how the method is named.
  struct Case {
    const char* what;
    EventHandler subscribe, unsubscribe;
  } cases[] = {
      {"base pointer in, derived pointer out", EventHandler::Of(asBase, &Base::On),
       EventHandler::Of(&d, &Derived::On)},
      {"derived pointer in, base pointer out", EventHandler::Of(&d, &Derived::On),
       EventHandler::Of(asBase, &Base::On)},
      {"derived pointer, inherited method named through the base", EventHandler::Of(&d, &Base::On),
       EventHandler::Of(&d, &Derived::On)},
  };
  for (const Case& c : cases) {
    EventUtil::Clear();
    gCalls.clear();
    EventUtil::AddListener("E", c.subscribe);
    EventUtil::DispatchEvent("E");
    // Shows that the subscription was live, so the empty log after the removal means something.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"base"})) << c.what;
    EventUtil::RemoveListener("E", c.unsubscribe);
    gCalls.clear();
    EventUtil::DispatchEvent("E");
    EXPECT_TRUE(gCalls.empty()) << c.what;
  }
  // The same object with another method, or another object with the same method, stays.
  Derived other;
  // Each of the two removals differs from this subscription in one part, the first in the method
  // and the second in the owner, so neither may match.
  EventUtil::AddListener("E", EventHandler::Of(&d, &Derived::Mine));
  EventUtil::RemoveListener("E", EventHandler::Of(&d, &Base::On));
  EventUtil::RemoveListener("E", EventHandler::Of(&other, &Derived::Mine));
  gCalls.clear();
  EventUtil::DispatchEvent("E");
  EXPECT_EQ(gCalls, (std::vector<std::string>{"mine"}));
}

TEST_F(EventBusTest, EmptyArgumentsArriveAsNoneAndAllHandlersShareOnePayload) {
  Sub a("a"), b("b");
  EventUtil::AddListener("E", H(&a));
  EventUtil::AddListener("E", H(&b));
  EventUtil::DispatchEvent("E", {});
  EXPECT_TRUE(a.sawNone);
  EventUtil::DispatchEvent("E", {EventValue(3), EventValue(std::string("x"))});
  EXPECT_FALSE(a.sawNone);
  // Each dispatch overwrites last, so both addresses come from the second dispatch.
  EXPECT_EQ(a.last, b.last);
}

TEST_F(EventBusTest, ChangesDuringAnAnnouncementTakeEffectNextTime) {
  struct Remover {
    Sub* victim;
    void On(EventArgs&) {
      gCalls.push_back("remover");
      EventUtil::RemoveListener("E", H(victim));
    }
  };
  struct Adder {
    Sub* late;
    void On(EventArgs&) {
      gCalls.push_back("adder");
      EventUtil::AddListener("E", H(late));
    }
  };
  Sub victim("victim"), late("late");
  Remover r{&victim};
  Adder add{&late};
  EventUtil::AddListener("E", EventHandler::Of(&r, &Remover::On));
  EventUtil::AddListener("E", EventHandler::Of(&add, &Adder::On));
  EventUtil::AddListener("E", H(&victim));
  // The victim is removed before its turn and late is added before the round ends, yet this round
  // still runs the list as it stood at the start.
  EventUtil::DispatchEvent("E");
  EXPECT_EQ(gCalls, (std::vector<std::string>{"remover", "adder", "victim"}));
  gCalls.clear();
  // The adder goes first, otherwise the next round would subscribe late once more. The remover
  // stays and finds no victim left to remove, which does no harm.
  EventUtil::RemoveListener("E", EventHandler::Of(&add, &Adder::On));
  EventUtil::DispatchEvent("E");
  EXPECT_EQ(gCalls, (std::vector<std::string>{"remover", "late"}));
}

TEST_F(EventBusTest, NestedAnnouncementRunsToCompletionInsideTheHandler) {
  struct Relay {
    void On(EventArgs&) {
      gCalls.push_back("outer1");
      EventUtil::DispatchEvent("INNER");
    }
  };
  Relay relay;
  Sub inner("inner"), outer2("outer2");
  EventUtil::AddListener("OUTER", EventHandler::Of(&relay, &Relay::On));
  EventUtil::AddListener("OUTER", H(&outer2));
  EventUtil::AddListener("INNER", H(&inner));
  EventUtil::DispatchEvent("OUTER");
  // The inner event runs depth first. A queued dispatch would have logged outer1, outer2, inner
  // instead.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"outer1", "inner", "outer2"}));
}

TEST_F(EventBusTest, HasListenerCountsEntriesNotSubscribers) {
  Sub a("a");
  EXPECT_FALSE(EventUtil::HasListener(GameEvent::GAME_START));
  EventUtil::AddListener(GameEvent::GAME_START, H(&a));
  EventUtil::RemoveListener(GameEvent::GAME_START, H(&a));
  // Removing the last handler leaves the event's entry behind, so this still reports true until
  // Clear drops the entry.
  EXPECT_TRUE(EventUtil::HasListener(GameEvent::GAME_START));
  EXPECT_FALSE(EventUtil::HasListener("game_start"));  // exact, case-sensitive
  EventUtil::RemoveListener("NOBODY", H(&a));          // harmless
  EventUtil::DispatchEvent("NOBODY");
  EventUtil::Clear();
  EXPECT_FALSE(EventUtil::HasListener(GameEvent::GAME_START));
}

TEST_F(EventBusTest, AnnouncementsAreTracedWithTheirArguments) {
  engine::World world;
  engine::GameObject* dog = world.CreateObject("Dog");
  struct Tagged : engine::Component {};
  Tagged* comp = dog->AddComponent<Tagged>();
  std::vector<Tagged*> list{comp};
  engine::RunContext::Current().trace().Capture();
  EventUtil::DispatchEvent("X",
                           {EventValue(1), EventValue(2.5f), EventValue(true), EventValue("s\"q"),
                            EventValue(engine::Vec2{0, 0}), EventValue(comp), EventValue(&list)});
  ASSERT_EQ(engine::RunContext::Current().trace().captured().size(), 1u);
  // A component is written as the name of its game object and a list of components as an array of
  // such names. The backslash is literal in the raw string, so the quote inside the text argument
  // must arrive escaped.
  EXPECT_EQ(
      engine::RunContext::Current().trace().captured()[0],
      R"({"frame":0,"time":0,"kind":"event","name":"X","args":[1,2.5,true,"s\"q",[0,0],"Dog",["Dog"]]})");
  // The trace belongs to the shared run context, so capturing is ended here and does not run on
  // into later tests.
  engine::RunContext::Current().trace().Close();
}

TEST_F(EventBusTest, DestroyedOwnerIsSkippedNotCalled) {
  engine::World world;
  struct Listener : engine::Component {
    void On(EventArgs&) { gCalls.push_back("listener"); }
  };
  engine::GameObject* go = world.CreateObject("L");
  Listener* l = go->AddComponent<Listener>();
  EventUtil::AddListener("E", EventHandler::Of(l, &Listener::On));
  // Nothing unsubscribes the listener, so the bus itself has to cope with an owner that went away
  // while subscribed.
  world.DestroyImmediate(go);
  EventUtil::DispatchEvent("E");
  EXPECT_TRUE(gCalls.empty());
}
