/*
 * Checks that engine log lines come out through SDL's logger. The fixture swaps SDL's output
 * function for one that appends to a list and then installs the engine's SDL sink, so a test logs
 * through Log and reads back category, priority and text. Both the output function and the sink
 * are process-wide, so teardown has to undo them, or later lines would be written into a destroyed
 * list.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/run/RunContext.h"
#include "engine/sdlio/SdlLog.h"
#include "engine/trace/Log.h"
#include "engine/trace/Trace.h"

using namespace engine;

namespace {

struct Line {
  int category;
  SDL_LogPriority priority;
  std::string text;
};

// SDL passes back the pointer given at registration, here the fixture's vector. The text is copied
// into a std::string because SDL's buffer need not outlive the call.
void Keep(void* lines, int category, SDL_LogPriority priority, const char* text) {
  static_cast<std::vector<Line>*>(lines)->push_back({category, priority, text});
}

/// SDL's log output caught in a list; the default output and the engine's sink come back after.
class SdlLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Read before the replacement below: SDL holds one output function and one data pointer at a
    // time.
    SDL_LogGetOutputFunction(&oldOutput_, &oldData_);
    SDL_LogSetOutputFunction(&Keep, &lines_);
    Log::SetQuiet(false);
    SdlLog::Use();
  }
  void TearDown() override {
    Log::SetSink(nullptr);
    Log::SetQuiet(false);
    SDL_LogSetOutputFunction(oldOutput_, oldData_);
  }
  std::vector<Line> lines_;

 private:
  SDL_LogOutputFunction oldOutput_ = nullptr;
  void* oldData_ = nullptr;
};

}  // namespace

TEST_F(SdlLogTest, EachLevelReachesSdlAtItsPriorityAndTheTraceKeepsTheLine) {
  Trace& trace = RunContext::Current().trace();
  trace.Capture();
  Log::Info("level 3 loaded");
  Log::Warn("no sound: none");
  Log::Error("Level_3.json: bad field");
  Log::Info("100% sure");  // a line is text, never a format
  ASSERT_EQ(lines_.size(), 4u);
  const SDL_LogPriority want[] = {SDL_LOG_PRIORITY_INFO, SDL_LOG_PRIORITY_WARN,
                                  SDL_LOG_PRIORITY_ERROR, SDL_LOG_PRIORITY_INFO};
  const char* text[] = {"level 3 loaded", "no sound: none", "Level_3.json: bad field", "100% sure"};
  for (size_t i = 0; i < lines_.size(); ++i) {
    EXPECT_EQ(lines_[i].category, SDL_LOG_CATEGORY_APPLICATION);
    EXPECT_EQ(lines_[i].priority, want[i]);
    EXPECT_EQ(lines_[i].text, text[i]);
  }
  ASSERT_EQ(trace.captured().size(), 4u);
  EXPECT_NE(trace.captured()[2].find(R"("kind":"log","text":"Level_3.json: bad field")"),
            std::string::npos);
  EXPECT_TRUE(Log::Contains("bad field"));
  trace.Close();
}

TEST_F(SdlLogTest, QuietSilencesTheSinkAndNoSinkIsStandardErrorAgain) {
  Log::SetQuiet(true);
  Log::Info("hushed");
  EXPECT_TRUE(lines_.empty());
  Log::SetQuiet(false);
  Log::SetSink(nullptr);
  ::testing::internal::CaptureStderr();
  Log::Warn("on the desktop");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[warn] on the desktop\n");
  // Still empty: without a sink the warning went to standard error alone.
  EXPECT_TRUE(lines_.empty());
}
