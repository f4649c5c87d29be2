/*
 * Hands a native object to the desktop bridge and then uses it as the Android side would, by
 * method name and with boxed arguments. The listener counts itself in an integer owned by the
 * test, so its end can be seen after its ownership has been given away. The references are then
 * dropped one at a time to show which of them ends its life.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/android/AndroidProxy.h"
#include "engine/platform/desktop/DesktopAndroidBridge.h"
#include "engine/trace/Log.h"

using namespace engine;

namespace {

class Listener final : public AndroidProxy {
 public:
  explicit Listener(int* alive) : AndroidProxy("com.example.Listener"), alive_(alive) { ++*alive_; }
  ~Listener() override { --*alive_; }
  std::optional<AndroidResult> Invoke(AndroidName method, AndroidArgs args) override {
    // An empty optional means there is no such method. The kind is checked before asInt reads the
    // value, so a String argument is refused like an unknown name.
    if (method.str() != "onValue" || args.size() != 1 || !args[0].is(AndroidKind::Int)) {
      return std::nullopt;
    }
    values.push_back(args[0].asInt());
    return AndroidResult();
  }
  std::vector<int> values;

 private:
  int* alive_;
};

// The Android side's view: an object it was handed, called by method name.
TEST(AndroidProxyTest, TheAndroidSideCallsAProxyByNameAndItLivesWhileReferenced) {
  Log::SetQuiet(true);
  Log::ClearRecent();
  DesktopAndroidBridge bridge;
  int alive = 0;
  auto listener = std::make_shared<Listener>(&alive);
  // The move below empties listener; this pointer is good only while object or held keeps the
  // proxy alive.
  Listener* raw = listener.get();
  AndroidRef object = bridge.NewProxy(std::move(listener));
  ASSERT_FALSE(object.isNone());
  AndroidRef held = bridge.Hold(object.get());  // as the Android side keeps it

  const AndroidValue seven[] = {AndroidValue::Int(7)};
  bridge.Call(object.get(), AndroidName("onValue"), seven);
  EXPECT_EQ(raw->values, std::vector<int>{7});
  // A method the interface lacks is logged once, naming the interface.
  const AndroidValue text[] = {AndroidValue::String("x")};
  bridge.Call(object.get(), AndroidName("onValue"), text);
  bridge.Call(object.get(), AndroidName("onValue"), text);
  EXPECT_TRUE(Log::Contains("no method \"onValue\" of \"com.example.Listener\""));

  // Copied before the reset, so that the last call can use a handle whose object is gone.
  const AndroidObject handle = object.get();
  object.Reset();
  EXPECT_EQ(alive, 1) << "the Android side still holds it";
  held.Reset();
  EXPECT_EQ(alive, 0);
  EXPECT_EQ(bridge.liveObjects(), 0u);
  bridge.Call(handle, AndroidName("onValue"), seven);  // stale: refused, not a crash
  EXPECT_TRUE(bridge.NewProxy(nullptr).isNone());
}

}  // namespace
