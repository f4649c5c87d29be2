// What a player in the window learns about the saved progress: a save that cannot be made,
// and another game that holds the progress, are shown on screen rather than told only to a
// terminal the player may not have.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/prefs/DataDirLock.h"
#include "engine/render/gl/PngFile.h"
#include "tests/app/RunHotbone.h"
#include "tests/window/PixelCheck.h"
#include "tests/window/XvfbDisplay.h"

namespace {

namespace fs = std::filesystem;

// The dark red band of a notice along the bottom of the screen.
bool IsNoticeRed(int r, int g, int b) { return r > 80 && g < 50 && b < 50; }

class SaveNoticeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { display_ = std::make_unique<XvfbDisplay>(); }
  static void TearDownTestSuite() { display_.reset(); }
  void SetUp() override {
    if (!display_->ok()) GTEST_SKIP() << "no X server for the window tests: " << display_->why();
  }

  RunResult Shot(const std::string& data, const std::string& name, Picture& p) {
    const std::string file = dir_ / (name + ".png");
    RunResult r = RunHotbone("--screenshot " + file + " --frames 10 --data-dir " + data,
                             "DISPLAY=" + display_->display());
    EXPECT_TRUE(engine::ReadPng(file, p.width, p.height, p.rgba)) << r.output;
    return r;
  }

  static std::unique_ptr<XvfbDisplay> display_;
  ScratchDir dir_{"hb_window_saves"};
};

std::unique_ptr<XvfbDisplay> SaveNoticeTest::display_;

// Progress that cannot be saved says so along the bottom of the game, for as long as it
// lasts; progress that is saved shows nothing there.
TEST_F(SaveNoticeTest, ProgressThatCannotBeSavedIsShownOnScreen) {
  const std::string data = dir_ / "readonly";
  ASSERT_EQ(RunHotbone("sim --frames 2 --data-dir " + data).code, 0);
  fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec);
  Picture unsaved;
  RunResult r = Shot(data, "unsaved", unsaved);
  fs::permissions(data, fs::perms::owner_all);
  EXPECT_NE(r.output.find("progress will not be saved"), std::string::npos) << r.output;
  Picture saved;
  Shot(dir_ / "writable", "saved", saved);
  ASSERT_GT(unsaved.height, 0);
  ASSERT_GT(saved.height, 0);
  const int band = unsaved.width * unsaved.height / 100;  // a strip of a hundredth of the screen
  EXPECT_GT(unsaved.Count(0.95f, 1.0f, IsNoticeRed), band) << "the notice's band";
  EXPECT_GT(unsaved.Count(0.95f, 1.0f, IsWhite), 100) << "its text";
  EXPECT_LT(saved.Count(0.95f, 1.0f, IsNoticeRed), band / 10);
}

// Another game holds the data directory: the window says so over an empty frame and the
// game ends with status 3.
TEST_F(SaveNoticeTest, AGameRefusedForAnotherOneShowsWhy) {
  const std::string data = dir_ / "held";
  fs::create_directories(data);
  engine::DataDirLock held(data);
  ASSERT_FALSE(held.busy());
  Picture p;
  RunResult r = Shot(data, "refused", p);
  EXPECT_EQ(r.code, 3) << r.output;
  EXPECT_NE(r.output.find("another game (process " + std::to_string(::getpid()) +
                          ") holds the data directory"),
            std::string::npos)
      << r.output;
  ASSERT_GT(p.height, 0);
  EXPECT_GT(p.Count(0.95f, 1.0f, IsNoticeRed), p.width * p.height / 100) << "the notice";
  EXPECT_GT(p.Count(0.3f, 0.6f, IsWhite), 300) << "the card's words";
  EXPECT_EQ(p.Count(0.0f, 0.3f, IsFloor), 0) << "no arena behind it";
}

// Stopped by SIGINT with its standard output in a file, the window still prints its timing
// summary before it ends by the signal.
TEST_F(SaveNoticeTest, TheTimingSummarySurvivesAStopSignal) {
  const std::string out = dir_ / "out.txt";
  const std::string script = "export DISPLAY=" + display_->display() + "; " + HOTBONE_EXE +
                             " --frames 100000 --data-dir " + dir_ / "sig" + " > " + out +
                             " 2>&1 & pid=$!; sleep 2; kill -INT $pid; wait $pid; echo exit=$?";
  FILE* p = ::popen(script.c_str(), "r");
  ASSERT_TRUE(p);
  std::string status;
  char buf[256];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) status.append(buf, n);
  ::pclose(p);
  EXPECT_NE(status.find("exit=130"), std::string::npos) << status;
  const std::string text = Slurp(out);
  EXPECT_NE(text.find("frame time: median"), std::string::npos) << text;
}

}  // namespace
