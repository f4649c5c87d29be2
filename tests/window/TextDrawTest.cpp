// Texts beyond ASCII drawn through the window and the GL backend, and the glyph page under them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/render/DrawList.h"
#include "engine/render/Utf8.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/window/SdlWindow.h"
#include "tests/support/AllocationCounter.h"
#include "tests/window/PixelCheck.h"
#include "tests/window/XvfbDisplay.h"

namespace {

// What the game shows when an advert is reloaded.
const std::string kToast =
    "\xE9\x87\x8D\xE6\x96\xB0\xE5\x8A\xA0\xE8\xBD\xBD\xE5\xB9\xBF\xE5\x91\x8A";
// A connection's state, as its toast names it.
const std::string kState = "\xE5\xB7\xB2\xE8\xBF\x9E\xE6\x8E\xA5";
const std::string kReplacement = "\xEF\xBF\xBD";

class TextDrawTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { display_ = std::make_unique<XvfbDisplay>(); }
  static void TearDownTestSuite() { display_.reset(); }

  void SetUp() override {
    if (!display_->ok()) GTEST_SKIP() << "no X server for the window tests: " << display_->why();
    if (engine::GlyphAtlas::FindFallbackFontFile().empty()) {
      GTEST_SKIP() << "no CJK font (scripts/deps.sh installs fonts-wqy-microhei)";
    }
    ::setenv("DISPLAY", display_->display().c_str(), 1);
    engine::WindowSettings settings;
    settings.width = 360;
    settings.height = 200;
    settings.vsync = false;
    std::string error;
    ASSERT_TRUE(window_.Open(settings, error)) << error;
    ASSERT_TRUE(gl_.Init(window_.isEs(), engine::GlyphAtlas::FindFontFile(), error)) << error;
    ASSERT_TRUE(gl_.atlas().hasFallback());
  }

  // One white line across the middle of a black picture.
  Picture Draw(std::string_view text) {
    engine::DrawList list;
    list.width = window_.pixelWidth();
    list.height = window_.pixelHeight();
    list.clearColor = {0, 0, 0, 1};
    list.AddText({text, {list.width * 0.5f, list.height * 0.5f}, 40, engine::Color::White()});
    gl_.Draw(list);
    Picture p;
    p.width = list.width;
    p.height = list.height;
    gl_.ReadPixels(p.width, p.height, p.rgba);
    return p;
  }

  static int Lit(const Picture& p) { return p.Count(0, 1, IsWhite); }
  static int DifferingPixels(const Picture& a, const Picture& b) {
    int n = 0;
    for (size_t i = 0; i + 3 < a.rgba.size(); i += 4) {
      if (std::abs(a.rgba[i] - b.rgba[i]) > 60) ++n;
    }
    return n;
  }
  // Left and right ends of the lit columns.
  static std::pair<int, int> LitColumns(const Picture& p) {
    int lo = p.width, hi = -1;
    for (int y = 0; y < p.height; ++y) {
      for (int x = 0; x < p.width; ++x) {
        const uint8_t* px = &p.rgba[(static_cast<size_t>(y) * p.width + x) * 4];
        if (IsWhite(px[0], px[1], px[2])) {
          lo = std::min(lo, x);
          hi = std::max(hi, x);
        }
      }
    }
    return {lo, hi};
  }

  static std::unique_ptr<XvfbDisplay> display_;
  engine::SdlWindow window_;
  engine::GlRenderer gl_;
};

std::unique_ptr<XvfbDisplay> TextDrawTest::display_;

// Each Chinese text draws glyphs of its own: not the marks a missing glyph draws as, and not one
// shape for every character.
TEST_F(TextDrawTest, ChineseTextsDrawTheirOwnGlyphs) {
  for (const std::string& text : {kToast, kState}) {
    SCOPED_TRACE(text);
    const size_t count = engine::Utf8::Length(text);
    std::string marks, replacements;
    for (size_t i = 0; i < count; ++i) {
      marks += '?';
      replacements += kReplacement;
    }
    const Picture shown = Draw(text);
    EXPECT_GT(Lit(shown), 200);
    EXPECT_GT(DifferingPixels(shown, Draw(marks)), 200);
    EXPECT_GT(DifferingPixels(shown, Draw(replacements)), 200);
  }
  EXPECT_GT(DifferingPixels(Draw(kToast.substr(0, 6)), Draw(kToast.substr(6, 6))), 100);
}

// A bad sequence draws as one replacement mark, exactly as U+FFFD itself does.
TEST_F(TextDrawTest, MalformedBytesDrawOneReplacementEach) {
  const struct {
    const char* name;
    std::string bytes, drawnAs;
  } cases[] = {
      {"cut sequence",
       "A\xE4\xB8"
       "B",
       "A" + kReplacement + "B"},
      {"stray continuation",
       "A\x80"
       "B",
       "A" + kReplacement + "B"},
      {"surrogate", "A\xED\xA0\x80", "A" + kReplacement + kReplacement + kReplacement},
      {"cut at the end", "AB\xF0\x9F\x98", "AB" + kReplacement},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Picture shown = Draw(c.bytes);
    EXPECT_GT(Lit(shown), 50);
    EXPECT_EQ(DifferingPixels(shown, Draw(c.drawnAs)), 0);
  }
}

// A centred text is centred by what it shows, not by how many bytes it takes.
TEST_F(TextDrawTest, CentringCountsCharactersNotBytes) {
  for (const std::string& text : {kToast, "Go " + kState, std::string("PLAYER : 2")}) {
    SCOPED_TRACE(text);
    const auto [lo, hi] = LitColumns(Draw(text));
    ASSERT_LT(lo, hi);
    EXPECT_NEAR((lo + hi) * 0.5, window_.pixelWidth() * 0.5, 6.0);
  }
}

// Once a text's glyphs are in the page, drawing it again renders and allocates nothing in the
// atlas; and Latin letters keep the first font's shapes beside Chinese ones.
TEST_F(TextDrawTest, GlyphsAreRenderedOnceAndLatinKeepsItsFont) {
  const std::string mixed = "Kiv SDK " + kToast;
  const Picture latinAlone = Draw("Kiv SDK");
  Draw(mixed);
  const size_t glyphs = gl_.atlas().glyphCount();
  engine::GlyphAtlas& atlas = const_cast<engine::GlyphAtlas&>(gl_.atlas());
  const long before = hbtest::AllocationCount();
  for (int i = 0; i < 10; ++i) {
    for (size_t at = 0; at < mixed.size();) atlas.Of(engine::Utf8::Next(mixed, at));
  }
  EXPECT_EQ(hbtest::AllocationCount() - before, 0);
  EXPECT_EQ(gl_.atlas().glyphCount(), glyphs);
  int y0 = 0, y1 = 0;
  EXPECT_FALSE(atlas.TakeChangedRows(y0, y1)) << "nothing new to upload";

  engine::GlyphAtlas latinOnly;
  std::string error;
  ASSERT_TRUE(latinOnly.Build(engine::GlyphAtlas::FindFontFile(), "", 64, error)) << error;
  for (char c : std::string("Kiv SDK?")) {
    const engine::Glyph& a = atlas.Of(static_cast<unsigned char>(c));
    const engine::Glyph& b = latinOnly.Of(static_cast<unsigned char>(c));
    EXPECT_EQ(a.advance, b.advance) << c;
    EXPECT_EQ(a.width, b.width) << c;
    EXPECT_EQ(a.top, 0.0f) << c;
  }
  EXPECT_GT(Lit(latinAlone), 100);
}

}  // namespace
