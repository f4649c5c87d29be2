#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/android/AndroidBridge.h"
#include "engine/platform/android/AndroidProxy.h"
#include "engine/platform/desktop/DesktopAndroidBridge.h"
#include "engine/run/RunContext.h"
#include "engine/trace/Log.h"

using namespace engine;

namespace {

constexpr std::string_view kEchoClass = "com.hotbone.test.Echo";

// A copy of an argument, strings included, so it can be compared after the call.
struct Seen {
  AndroidKind kind;
  int64_t integer;
  double real;
  std::string text;
  AndroidObject object;

  explicit Seen(const AndroidValue& v)
      : kind(v.kind()),
        integer(v.is(AndroidKind::Int) ? v.asInt() : v.asLong() + (v.asBool() ? 1 : 0)),
        real(v.is(AndroidKind::Float) ? v.asFloat() : v.asDouble()),
        text(v.asString()),
        object(v.asObject()) {}
  bool operator==(const Seen&) const = default;
};

// Keeps what its constructor got; "echo" answers its first argument; "make" builds another
// Echo; "count" reads the objects made; the field "self" answers the object itself.
class EchoStandIn final : public AndroidStandIn {
 public:
  explicit EchoStandIn(DesktopAndroidBridge& bridge) : bridge_(bridge) {}

  bool Construct(AndroidObject, AndroidArgs args) override {
    ++made;
    constructed.clear();
    for (const auto& a : args) constructed.emplace_back(a);
    return true;
  }
  std::optional<AndroidResult> Call(AndroidObject, AndroidName method, AndroidArgs args) override {
    if (method != AndroidName("echo") || args.size() != 1) return std::nullopt;
    const AndroidValue& a = args[0];
    if (a.is(AndroidKind::String)) return AndroidResult::Text(std::string(a.asString()));
    if (a.is(AndroidKind::Object)) return AndroidResult::Object(bridge_.Hold(a.asObject()));
    return AndroidResult::Plain(a);
  }
  std::optional<AndroidResult> CallStatic(AndroidName method, AndroidArgs args) override {
    if (method != AndroidName("make") || !args.empty()) return std::nullopt;
    return AndroidResult::Object(bridge_.NewObject(AndroidName(kEchoClass)));
  }
  std::optional<AndroidResult> GetStaticField(AndroidName field) override {
    if (field != AndroidName("count")) return std::nullopt;
    return AndroidResult::Plain(AndroidValue::Int(made));
  }
  std::optional<AndroidResult> GetField(AndroidObject self, AndroidName field) override {
    if (field != AndroidName("self")) return std::nullopt;
    return AndroidResult::Object(bridge_.Hold(self));
  }

  int made = 0;
  std::vector<Seen> constructed;

 private:
  DesktopAndroidBridge& bridge_;
};

class AndroidBridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetQuiet(true);
    DesktopAndroidBridge::RegisterStandIn(
        kEchoClass, [](DesktopAndroidBridge& b) { return std::make_unique<EchoStandIn>(b); });
    bridge = std::make_unique<DesktopAndroidBridge>();
  }
  EchoStandIn& echo() { return static_cast<EchoStandIn&>(*bridge->StandIn(echoClass)); }
  size_t LogLines() const { return Log::Recent().size(); }

  std::unique_ptr<DesktopAndroidBridge> bridge;
  const AndroidName echoClass{kEchoClass};
  const AndroidName echoMethod{"echo"};
};

TEST_F(AndroidBridgeTest, ArgumentsOfEveryKindReachTheClassAndComeBackAsPassed) {
  AndroidRef other = bridge->NewObject(echoClass);
  const std::string text = "héllo \"bridge\"";
  const AndroidValue args[] = {
      AndroidValue(),
      AndroidValue::Bool(true),
      AndroidValue::Int(-2147483647 - 1),
      AndroidValue::Long(int64_t{1} << 40),
      AndroidValue::Float(0.1f),
      AndroidValue::Double(0.1),
      AndroidValue::String(text),
      AndroidValue::Object(other.get()),
      AndroidValue::Object(AndroidObject{}),  // none passes as null
  };
  AndroidRef target = bridge->NewObject(echoClass, args);
  ASSERT_FALSE(target.isNone());

  const AndroidKind kinds[] = {AndroidKind::Null,   AndroidKind::Bool,   AndroidKind::Int,
                               AndroidKind::Long,   AndroidKind::Float,  AndroidKind::Double,
                               AndroidKind::String, AndroidKind::Object, AndroidKind::Null};
  ASSERT_EQ(echo().constructed.size(), std::size(args));
  for (size_t i = 0; i < std::size(args); ++i) {
    SCOPED_TRACE(i);
    const Seen sent(args[i]);
    EXPECT_EQ(sent.kind, kinds[i]);
    EXPECT_EQ(echo().constructed[i], sent);
    // Each comes back from an instance call; the string is the result's own copy.
    AndroidResult back = bridge->Call(target.get(), echoMethod, AndroidArgs(&args[i], 1));
    EXPECT_EQ(Seen(back.value()), sent);
  }
  EXPECT_EQ(echo().constructed[4].real, static_cast<double>(0.1f));
  EXPECT_NE(echo().constructed[4].real, 0.1);
}

TEST_F(AndroidBridgeTest, ObjectsLiveWhileReferencedAndReleasedHandlesAreRefused) {
  const size_t base = bridge->liveObjects();
  AndroidRef first = bridge->NewObject(echoClass);
  AndroidRef second = bridge->Hold(first.get());
  const AndroidObject handle = first.get();
  EXPECT_EQ(second.get(), handle);
  EXPECT_EQ(bridge->liveObjects(), base + 1);

  first.Reset();  // the other reference keeps it
  const AndroidValue one[] = {AndroidValue::Int(7)};
  EXPECT_EQ(bridge->Call(handle, echoMethod, one).value().asInt(), 7);
  second.Reset();
  EXPECT_EQ(bridge->liveObjects(), base);

  // The freed slot is reused by the next object under a new generation: the old handle stays
  // refused and never reaches the new object.
  AndroidRef next = bridge->NewObject(echoClass);
  EXPECT_EQ(next.get().index, handle.index);
  EXPECT_NE(next.get(), handle);
  const size_t lines = LogLines();
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(bridge->Call(handle, echoMethod, one).isNull());
    EXPECT_TRUE(bridge->GetField(handle, AndroidName("self")).isNull());
    EXPECT_TRUE(bridge->Hold(handle).isNone());
  }
  ASSERT_EQ(LogLines(), lines + 2);  // once for "echo", once for "self"
  EXPECT_EQ(Log::Recent()[lines], "Android bridge: \"echo\" used on a released object");
  EXPECT_EQ(bridge->Call(next.get(), echoMethod, one).value().asInt(), 7);

  // An object a result holds lives until the result, or the reference taken from it, goes.
  AndroidRef made = bridge->CallStatic(echoClass, AndroidName("make")).TakeObject();
  ASSERT_FALSE(made.isNone());
  EXPECT_EQ(bridge->GetField(made.get(), AndroidName("self")).value().asObject(), made.get());
  EXPECT_EQ(bridge->liveObjects(), base + 2);
  made.Reset();
  { AndroidResult dropped = bridge->CallStatic(echoClass, AndroidName("make")); }
  EXPECT_EQ(bridge->liveObjects(), base + 1);
  EXPECT_EQ(bridge->GetStaticField(echoClass, AndroidName("count")).value().asInt(), 4);
}

// Library threads hold, call and let go of objects at once, and all stumble on the same
// released handle: each call reaches its own object in order, the table ends as it began, and
// the misuse is logged once, from whichever thread came first.
TEST_F(AndroidBridgeTest, ThreadsHoldCallAndReleaseAtOnceAndAMisuseIsLoggedOnce) {
  struct Counter final : AndroidProxy {
    explicit Counter(std::atomic<int>* alive)
        : AndroidProxy("com.hotbone.test.Counter"), alive(alive) {
      ++*alive;
    }
    ~Counter() override { --*alive; }
    std::optional<AndroidResult> Invoke(AndroidName, AndroidArgs args) override {
      values.push_back(args[0].asInt());
      return AndroidResult::Plain(AndroidValue::Int(args[0].asInt() + 1));
    }
    std::atomic<int>* alive;
    std::vector<int> values;  // one thread calls each counter
  };
  const size_t base = bridge->liveObjects();
  AndroidObject stale;
  {
    AndroidRef gone = bridge->NewObject(echoClass);
    stale = gone.get();
  }
  Log::ClearRecent();
  constexpr int kThreads = 6;
  constexpr int kCalls = 500;
  std::atomic<int> alive{0};
  std::atomic<int> wrongAnswers{0};
  std::vector<Counter*> counters(kThreads);
  std::vector<AndroidRef> refs(kThreads);
  for (int t = 0; t < kThreads; ++t) {
    auto counter = std::make_shared<Counter>(&alive);
    counters[t] = counter.get();
    refs[t] = bridge->NewProxy(std::move(counter));
  }
  const AndroidName onValue("onValue"), misused("misused");
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t, run = &engine::RunContext::Current()] {
      engine::RunScope bound(*run);  // the thread works for the test's run
      for (int i = 0; i < kCalls; ++i) {
        AndroidRef held = bridge->Hold(refs[t].get());
        const AndroidValue arg[] = {AndroidValue::Int(i)};
        if (bridge->Call(held.get(), onValue, arg).value().asInt() != i + 1) ++wrongAnswers;
        // A slot taken and freed meanwhile.
        AndroidRef scratch = bridge->NewProxy(std::make_shared<Counter>(&alive));
        if (i % 50 == 0) bridge->Call(stale, misused, arg);
      }
    });
  }
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(wrongAnswers.load(), 0);
  for (int t = 0; t < kThreads; ++t) {
    std::vector<int> expected(kCalls);
    for (int i = 0; i < kCalls; ++i) expected[i] = i;
    EXPECT_EQ(counters[t]->values, expected) << "thread " << t;
  }
  refs.clear();
  EXPECT_EQ(alive.load(), 0);
  EXPECT_EQ(bridge->liveObjects(), base);
  const std::vector<std::string> lines = Log::Recent();
  EXPECT_EQ(std::count(lines.begin(), lines.end(),
                       "Android bridge: \"misused\" used on a released object"),
            1);
}

TEST_F(AndroidBridgeTest, UnknownClassesAndMembersAreLoggedOnceAndDoNothing) {
  AndroidRef target = bridge->NewObject(echoClass);
  const AndroidName missing("com.hotbone.test.Missing");
  const AndroidName nothing("nothing");
  const AndroidValue arg[] = {AndroidValue::Int(1)};
  struct Case {
    const char* logged;
    std::function<AndroidResult()> run;
  };
  const Case cases[] = {
      {"no class \"com.hotbone.test.Missing\"",
       [&] { return AndroidResult::Object(bridge->NewObject(missing)); }},
      {nullptr, [&] { return bridge->CallStatic(missing, nothing); }},  // same class: logged
      {nullptr, [&] { return bridge->GetStaticField(missing, nothing); }},
      {"no method \"nothing\" of \"com.hotbone.test.Echo\"",
       [&] { return bridge->Call(target.get(), nothing); }},
      {"no method \"echo\"", [&] { return bridge->Call(target.get(), echoMethod); }},  // no args
      {"no static method \"nothing\"", [&] { return bridge->CallStatic(echoClass, nothing, arg); }},
      {"no field \"nothing\"", [&] { return bridge->GetField(target.get(), nothing); }},
      {"no static field \"nothing\"", [&] { return bridge->GetStaticField(echoClass, nothing); }},
      {nullptr, [&] { return bridge->Call(AndroidObject{}, echoMethod, arg); }},  // none: silent
  };
  const size_t live = bridge->liveObjects();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.logged ? c.logged : "not logged");
    const size_t lines = LogLines();
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(c.run().isNull());
    EXPECT_EQ(LogLines(), lines + (c.logged ? 1 : 0));
    if (c.logged) {
      EXPECT_NE(Log::Recent().back().find(c.logged), std::string::npos) << Log::Recent().back();
    }
  }
  EXPECT_EQ(bridge->liveObjects(), live);
  EXPECT_EQ(echo().made, 1);
}

TEST_F(AndroidBridgeTest, TheCurrentActivityIsOneLiveObjectOfThePlayerClass) {
  // Without a player class named there is no activity.
  AndroidBridge::SetPlayerClass("");
  EXPECT_TRUE(bridge->CurrentActivity().isNone());
  // The program names its class; the desktop bridge stands in for whatever it is called.
  AndroidBridge::SetPlayerClass("com.hotbone.test.Player");
  AndroidRef a = bridge->CurrentActivity();
  AndroidRef b = bridge->CurrentActivity();
  ASSERT_FALSE(a.isNone());
  EXPECT_EQ(a.get(), b.get());
  const AndroidValue pass[] = {AndroidValue::Object(a.get())};
  AndroidRef target = bridge->NewObject(echoClass);
  EXPECT_EQ(bridge->Call(target.get(), echoMethod, pass).value().asObject(), a.get());
  // Dropping every reference the callers took leaves the activity to the player class.
  a.Reset();
  b.Reset();
  EXPECT_EQ(bridge->CurrentActivity().get(), pass[0].asObject());
  EXPECT_EQ(bridge->liveObjects(), 2u);
}

TEST_F(AndroidBridgeTest, EachBridgeMakesItsOwnStandInsAndFindsLaterRegistrations) {
  AndroidRef fromFirst = bridge->NewObject(echoClass);
  DesktopAndroidBridge other;
  EXPECT_EQ(static_cast<EchoStandIn*>(other.StandIn(echoClass))->made, 0);
  EXPECT_NE(other.StandIn(echoClass), bridge->StandIn(echoClass));

  // A name missed once is looked up again, so registering a class late still works.
  const AndroidName late("com.hotbone.test.Late");
  EXPECT_TRUE(other.NewObject(late).isNone());
  DesktopAndroidBridge::RegisterStandIn("com.hotbone.test.Late", [](DesktopAndroidBridge& b) {
    return std::make_unique<EchoStandIn>(b);
  });
  EXPECT_FALSE(other.NewObject(late).isNone());
  // An empty registration takes the class away again for bridges that have not used it.
  DesktopAndroidBridge::RegisterStandIn("com.hotbone.test.Late", nullptr);
  EXPECT_TRUE(DesktopAndroidBridge().NewObject(late).isNone());
}

}  // namespace
