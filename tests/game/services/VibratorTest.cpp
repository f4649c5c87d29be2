#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "engine/platform/android/AndroidBridge.h"
#include "engine/platform/desktop/DesktopAndroidBridge.h"
#include "engine/run/RunContext.h"
#include "engine/time/Time.h"
#include "engine/trace/Log.h"
#include "engine/trace/Trace.h"
#include "game/GameTypes.h"
#include "game/services/ServiceStandIns.h"
#include "game/services/Vibrator.h"
#include "game/services/VibratorToolStandIn.h"
#include "tests/support/AllocationCounter.h"

using namespace engine;

namespace {

class VibratorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetQuiet(true);
    RegisterGameTypes();  // the start-up path registers the tool's stand-in
    auto fresh = std::make_unique<DesktopAndroidBridge>();
    bridge = fresh.get();
    engine::RunContext::Current().SetAndroid(std::move(fresh));
    time.BeginFrame(Time::kHeadlessDelta);
    engine::RunContext::Current().trace().SetTime(&time);
    engine::RunContext::Current().trace().Capture();
  }
  void TearDown() override {
    engine::RunContext::Current().trace().Close();
    engine::RunContext::Current().trace().SetTime(nullptr);
    engine::RunContext::Current().SetAndroid(nullptr);
    RegisterServiceStandIns();  // undoes a test's removal of the tool
  }
  VibratorToolStandIn* tool() {
    return static_cast<VibratorToolStandIn*>(bridge->StandIn(AndroidName(Vibrator::kToolClass)));
  }
  const std::vector<std::string>& lines() {
    return engine::RunContext::Current().trace().captured();
  }
  static std::string VibrateLine(int64_t frame, const char* time, int64_t value) {
    return "{\"frame\":" + std::to_string(frame) + ",\"time\":" + time +
           ",\"kind\":\"vibrate\",\"value\":" + std::to_string(value) + "}";
  }

  Time time;
  DesktopAndroidBridge* bridge = nullptr;
};

TEST_F(VibratorTest, TheToolGetsTheIntensityTimesTenTruncatedTowardZero) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    float intensity;
    int64_t sent;
  } cases[] = {
      {1.0f, 10},
      {0.25f, 2},
      {0.05f, 0},
      {-0.15f, -1},
      {0.99f, 9},
      // Out of a long's range, where a plain conversion is undefined: the ends of the range,
      // and 0 for NaN, as the Android side's own conversion gives.
      {1e30f, std::numeric_limits<int64_t>::max()},
      {-1e30f, std::numeric_limits<int64_t>::min()},
      {nan, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.intensity);
    engine::RunContext::Current().trace().ClearCaptured();
    Vibrator::SetVibrator(c.intensity);
    ASSERT_NE(tool(), nullptr);
    EXPECT_EQ(tool()->lastRequest().value, c.sent);
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines()[0], VibrateLine(1, "0.016667", c.sent));
  }
  Vibrator::SetVibrator();  // every caller uses the default
  EXPECT_EQ(tool()->lastRequest().value, 10);
}

TEST_F(VibratorTest, EachCallMakesItsOwnToolAndSendsTheCurrentActivity) {
  const size_t before = bridge->liveObjects();
  Vibrator::SetVibrator();
  Vibrator::SetVibrator(0.5f);
  EXPECT_EQ(tool()->toolsMade(), 2);
  EXPECT_EQ(tool()->requests(), 2);
  EXPECT_EQ(lines(), (std::vector<std::string>{VibrateLine(1, "0.016667", 10),
                                               VibrateLine(1, "0.016667", 5)}));
  AndroidRef activity = bridge->CurrentActivity();
  ASSERT_FALSE(activity.isNone());
  EXPECT_EQ(tool()->lastRequest().activity, activity.get());
  // The tools are dropped after their call; what stays is the activity the first call read.
  EXPECT_EQ(bridge->liveObjects(), before + 1);
}

TEST_F(VibratorTest, AMissingToolIsLoggedOnceAndNothingVibrates) {
  DesktopAndroidBridge::RegisterStandIn(Vibrator::kToolClass, nullptr);
  auto without = std::make_unique<DesktopAndroidBridge>();
  DesktopAndroidBridge& b = *without;
  engine::RunContext::Current().SetAndroid(std::move(without));
  Log::ClearRecent();
  for (int i = 0; i < 3; ++i) Vibrator::SetVibrator();
  ASSERT_EQ(Log::Recent().size(), 1u);
  EXPECT_EQ(Log::Recent()[0], "Android bridge: no class \"com.vorn.vibrate.VibratorTool\"");
  EXPECT_EQ(b.StandIn(AndroidName(Vibrator::kToolClass)), nullptr);
  for (const auto& line : lines()) EXPECT_EQ(line.find("\"vibrate\""), std::string::npos) << line;
  EXPECT_EQ(b.liveObjects(), 1u);  // the activity only
}

// Called every frame while the user aims, so the steady state must not allocate, neither with
// the tool there nor without it. The trace writes to a file: capturing keeps copies by design.
TEST_F(VibratorTest, RepeatedCallsAllocateNothing) {
  for (bool missing : {false, true}) {
    SCOPED_TRACE(missing ? "tool missing" : "tool present");
    if (missing) DesktopAndroidBridge::RegisterStandIn(Vibrator::kToolClass, nullptr);
    engine::RunContext::Current().SetAndroid(std::make_unique<DesktopAndroidBridge>());
    ASSERT_TRUE(engine::RunContext::Current().trace().Open("/dev/null"));
    Vibrator::SetVibrator();  // interns the names, makes the stand-ins and the activity
    const long before = hbtest::AllocationCount();
    for (int i = 0; i < 200; ++i) Vibrator::SetVibrator(static_cast<float>(i % 7) * 0.5f);
    EXPECT_EQ(hbtest::AllocationCount() - before, 0);
  }
}

}  // namespace
