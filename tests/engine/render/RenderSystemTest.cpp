// The render phase's own overlays: a tool's notice along the bottom, wrapped to the width.
#include "engine/render/RenderSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/render/RenderBackend.h"
#include "engine/render/Utf8.h"
#include "engine/runtime/Engine.h"
#include "engine/trace/Log.h"
#include "tests/support/AllocationCounter.h"

using namespace engine;

namespace {

struct KeptList final : RenderBackend {
  // Views into the system's lines, which last until the notice changes.
  std::vector<std::string_view> texts;
  std::vector<UiQuad> quads;
  void Draw(const DrawList& list) override {
    texts.clear();
    quads.clear();
    for (const UiItem& item : list.ui) {
      if (item.kind == UiItem::Kind::Text) texts.emplace_back(item.text.text);
      if (item.kind == UiItem::Kind::Quad) quads.push_back(item.quad);
    }
  }
};

// A 540 x 960 engine with the render system drawing into a kept list.
class RenderSystemTest : public ::testing::Test {
 protected:
  static EngineConfig Portrait() {
    Log::SetQuiet(true);
    EngineConfig config;
    config.screenWidth = 540;
    config.screenHeight = 960;
    return config;
  }
  void SetUp() override { render.Attach(engine.world()); }
  void TearDown() override { render.Detach(engine.world()); }

  Engine engine{Portrait()};
  KeptList backend;
  RenderSystem render{backend};
};

TEST_F(RenderSystemTest, NoticeIsWrappedAlongTheBottomAndCostsNothingOnceSet) {
  engine.Step();
  EXPECT_TRUE(backend.texts.empty());

  const std::string first =
      "Level/Level_2.json: object \"Level_2/Dog\": component Dog: field \"speed\": expected a "
      "number, found a string";
  render.SetNotice(first + "\nUI/MainPanel.json: unknown type \"Nope\"");
  engine.Step();
  ASSERT_GE(backend.texts.size(), 3u);
  // Every word, in order, on lines that fit; the second error starts a line of its own.
  std::string joined;
  bool secondStartsALine = false;
  for (std::string_view line : backend.texts) {
    EXPECT_FALSE(line.empty());
    EXPECT_LE(line.size(), 60u) << line;
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    secondStartsALine = secondStartsALine || line.rfind("UI/MainPanel.json", 0) == 0;
    joined += (joined.empty() ? "" : " ") + std::string(line);
  }
  EXPECT_TRUE(secondStartsALine);
  EXPECT_EQ(joined, first + " UI/MainPanel.json: unknown type \"Nope\"");
  ASSERT_FALSE(backend.quads.empty());
  const UiQuad& band = backend.quads.back();
  EXPECT_FLOAT_EQ(band.halfX.x, 270.0f);                   // the whole width
  EXPECT_FLOAT_EQ(band.center.y - band.halfY.y, 0.0f);     // on the bottom edge
  EXPECT_LT(band.center.y + band.halfY.y, 960.0f * 0.2f);  // and low

  backend.texts.reserve(16);
  backend.quads.reserve(16);
  engine.Step();
  const long before = hbtest::AllocationCount();
  engine.Step();
  EXPECT_EQ(hbtest::AllocationCount() - before, 0) << "a steady frame with a notice";

  render.SetNotice("");
  engine.Step();
  EXPECT_TRUE(backend.texts.empty());
}

// A notice in Chinese, with no space to cut at, is cut between characters into lines as wide
// as Latin ones would be.
TEST_F(RenderSystemTest, NoticeInChineseIsCutBetweenCharacters) {
  std::string notice;
  for (int i = 0; i < 40; ++i) notice += "\xE5\xB9\xBF\xE5\x91\x8A";  // two characters
  render.SetNotice(notice);
  engine.Step();
  ASSERT_GE(backend.texts.size(), 2u);
  std::string joined;
  for (std::string_view line : backend.texts) {
    EXPECT_EQ(Utf8::Columns(line), 2 * Utf8::Length(line)) << "no cut inside a character";
    EXPECT_LE(Utf8::Columns(line), 60u);
    EXPECT_GE(Utf8::Columns(line), 40u);
    joined += line;
  }
  EXPECT_EQ(joined, notice);
}

}  // namespace
