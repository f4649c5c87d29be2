// The game as a person sees it: real frames drawn in a window on a private X server, written
// to PNG by `hotbone --screenshot`, and checked for what a player must be able to see.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/render/gl/PngFile.h"
#include "tests/app/RunHotbone.h"
#include "tests/window/PixelCheck.h"
#include "tests/window/XvfbDisplay.h"

namespace {

class WindowShotTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { display_ = std::make_unique<XvfbDisplay>(); }
  static void TearDownTestSuite() { display_.reset(); }
  void SetUp() override {
    if (!display_->ok()) GTEST_SKIP() << "no X server for the window tests: " << display_->why();
  }

  Picture Shot(const std::string& args, const std::string& name) {
    std::string file = dir_ / (name + ".png");
    RunResult r = RunHotbone("--screenshot " + file + " --data-dir " + dir_ / name + " " + args,
                             "DISPLAY=" + display_->display());
    Picture p;
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_TRUE(engine::ReadPng(file, p.width, p.height, p.rgba)) << r.output;
    return p;
  }

  static std::unique_ptr<XvfbDisplay> display_;
  ScratchDir dir_{"hb_window_shots"};
};

std::unique_ptr<XvfbDisplay> WindowShotTest::display_;

// Before the first touch: the level label and the start prompt low on the screen, clear of the
// far end where the dog waits, over an arena with its figures.
TEST_F(WindowShotTest, FirstLevelBeforeTheTouch) {
  Picture p = Shot("--frames 10", "before");
  ASSERT_EQ(p.width, 540);
  ASSERT_EQ(p.height, 960);
  EXPECT_GT(p.Count(0.0f, 0.1f, IsWhite), 500) << "the count label";
  // The level label (warm gold) over the start prompt (white), in one box at the bottom.
  EXPECT_GT(
      p.Count(0.82f, 0.89f, [](int r, int g, int b) { return r > 230 && g > 200 && b < 170; }), 500)
      << "the level label";
  EXPECT_GT(p.Count(0.88f, 0.96f, IsWhite), 1000) << "the start prompt";
  EXPECT_GT(p.Count(0.0f, 1.0f, IsFloor), p.width * p.height / 3) << "the arena's floor";
  // Each player in a colour of its own, the user's blue among them.
  EXPECT_GT(p.Count(0.0f, 1.0f, IsPlayerBlue), 300) << "the user's player";
  EXPECT_GT(p.Count(0.0f, 1.0f, IsPlayerRed), 250) << "AI_1";
  EXPECT_GT(p.Count(0.0f, 1.0f, IsPlayerOrange), 80) << "AI_2";
  EXPECT_GT(p.Count(0.0f, 1.0f, IsPlayerPurple), 250) << "AI_3";
  // Below the gold bar, the only yellow is the ring under the user's player.
  EXPECT_GT(p.Count(0.12f, 1.0f, IsSignYellow), 300) << "the user's ring";
}

// A match under way: the prompt has gone, figures run, and some have fallen; later one is out
// and shows the grey of the eliminated.
TEST_F(WindowShotTest, RunningMatchAndTheFallen) {
  // Past the steering hint that shows for two seconds as the match begins.
  Picture running = Shot("--frames 300 --autoplay --seed 1", "running");
  EXPECT_LT(running.Count(0.76f, 0.96f, IsWhite), 200) << "the level label and prompt are gone";
  EXPECT_GT(running.Count(0.0f, 0.15f, IsWhite), 500) << "the player count";
  EXPECT_GT(running.Count(0.0f, 1.0f, IsFigureColour), 1000) << "players standing and lying";

  Picture later = Shot("--frames 900 --autoplay --seed 1 --size 270x480", "later");
  EXPECT_EQ(later.width, 270);
  EXPECT_GT(later.Count(0.0f, 1.0f, IsFigureColour), 250) << "players still in";
  EXPECT_GT(later.Count(0.0f, 1.0f, IsGrey), 40) << "a player who is out";
}

// --gles draws through OpenGL ES 3.0, the phone's and the browser's path: the same frame as
// the desktop's core profile, but for rounding.
TEST_F(WindowShotTest, GlesPathDrawsTheCoreFrame) {
  Picture core = Shot("--frames 10", "core");
  const std::string file = dir_ / "es.png";
  RunResult r = RunHotbone(
      "--gles --screenshot " + file + " --frames 10 --data-dir " + std::string(dir_ / "es"),
      "DISPLAY=" + display_->display());
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("drawing through OpenGL ES 3.0"), std::string::npos) << r.output;
  Picture es;
  ASSERT_TRUE(engine::ReadPng(file, es.width, es.height, es.rgba));
  ASSERT_EQ(es.width, core.width);
  ASSERT_EQ(es.height, core.height);
  size_t off = 0;
  for (size_t i = 0; i + 3 < core.rgba.size(); i += 4) {
    for (size_t c = 0; c < 3; ++c) {
      if (std::abs(int(core.rgba[i + c]) - int(es.rgba[i + c])) > 5) {
        ++off;
        break;
      }
    }
  }
  EXPECT_LT(off, core.rgba.size() / 4 / 200) << off << " pixels differ by more than 5";
}

// Asked for, multisampling smooths the edges: the same frame, but its slanted edges (walls,
// figures, outlines) blend into what lies behind them, in shades a frame without it lacks.
TEST_F(WindowShotTest, MultisamplingSmoothsTheEdges) {
  auto shot = [&](const std::string& samples, std::string& output) {
    const std::string file = dir_ / ("msaa" + samples + ".png");
    RunResult r = RunHotbone("--msaa " + samples + " --screenshot " + file +
                                 " --frames 10 --data-dir " + std::string(dir_ / ("m" + samples)),
                             "DISPLAY=" + display_->display());
    EXPECT_EQ(r.code, 0) << r.output;
    output = r.output;
    Picture p;
    EXPECT_TRUE(engine::ReadPng(file, p.width, p.height, p.rgba)) << r.output;
    return p;
  };
  std::string sharpSaid, smoothSaid;
  const Picture sharp = shot("0", sharpSaid);
  const Picture smooth = shot("4", smoothSaid);
  if (smoothSaid.find("without multisampling") != std::string::npos) {
    GTEST_SKIP() << "this display offers no multisampling: " << smoothSaid;
  }
  ASSERT_EQ(smooth.width, sharp.width);
  EXPECT_NEAR(smooth.MeanBrightness(), sharp.MeanBrightness(), 1.0) << "the same frame";
  // Only edge pixels change: many of them, but a small part of the frame.
  size_t changed = 0;
  for (size_t i = 0; i + 3 < sharp.rgba.size(); i += 4) {
    for (size_t c = 0; c < 3; ++c) {
      if (std::abs(int(sharp.rgba[i + c]) - int(smooth.rgba[i + c])) > 8) {
        ++changed;
        break;
      }
    }
  }
  const size_t pixels = sharp.rgba.size() / 4;
  EXPECT_GT(changed, pixels / 1000) << changed << " of " << pixels << " pixels";
  EXPECT_LT(changed, pixels / 10) << changed << " of " << pixels << " pixels";
}

// Without a display, play falls back to the headless demo and says so; a screenshot cannot.
TEST(WindowFallback, NoDisplayRunsHeadlessAndScreenshotsFail) {
  RunResult play = RunHotbone("--frames 3", "env -u DISPLAY -u WAYLAND_DISPLAY");
  EXPECT_EQ(play.code, 0) << play.output;
  EXPECT_NE(play.output.find("running the headless demo"), std::string::npos) << play.output;
  EXPECT_NE(play.output.find("3 frames"), std::string::npos) << play.output;
  RunResult shot =
      RunHotbone("--screenshot /tmp/never.png --frames 3", "env -u DISPLAY -u WAYLAND_DISPLAY");
  EXPECT_EQ(shot.code, 1) << shot.output;
  EXPECT_NE(shot.output.find("--screenshot needs one"), std::string::npos) << shot.output;
}

}  // namespace
