// The glyph page: fixed in size, filled as glyphs are asked for, started over when full.
#include "engine/render/gl/GlyphAtlas.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

class GlyphAtlasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string fallback = engine::GlyphAtlas::FindFallbackFontFile();
    if (fallback.empty()) GTEST_SKIP() << "no CJK font (scripts/deps.sh installs one)";
    std::string error;
    ASSERT_TRUE(atlas_.Build(engine::GlyphAtlas::FindFontFile(), fallback, 64, error)) << error;
    ASSERT_TRUE(atlas_.hasFallback());
  }
  // Adds up the pixel values of the rows from fromRow up to but not including toRow; 0 means those
  // rows are blank.
  long Sum(int fromRow, int toRow) const {
    const auto& p = atlas_.pixels();
    return std::accumulate(p.begin() + static_cast<ptrdiff_t>(fromRow) * atlas_.width(),
                           p.begin() + static_cast<ptrdiff_t>(toRow) * atlas_.width(), 0L);
  }
  static bool SameSpot(const engine::Glyph& a, const engine::Glyph& b) {
    return a.u0 == b.u0 && a.v0 == b.v0 && a.u1 == b.u1 && a.v1 == b.v1;
  }
  engine::GlyphAtlas atlas_;
};

TEST_F(GlyphAtlasTest, FillsItsPageThenStartsOverKeepingAscii) {
  const size_t pageBytes = atlas_.pixels().size();
  // A copy, so that the place 'A' had before Evict can be compared afterwards.
  const engine::Glyph a = atlas_.Of('A');
  const float asciiBottom = a.v1;
  const long asciiInk = Sum(0, static_cast<int>(asciiBottom * atlas_.height()) + 1);
  int y0 = 0, y1 = 0;
  // Discards the rows changed so far, so that the next call reports only what the Chinese glyphs
  // touched.
  atlas_.TakeChangedRows(y0, y1);

  char32_t next = 0x4E00;  // CJK ideographs, every one a bitmap of its own
  // The second condition ends the loop even if the page never reports full.
  while (!atlas_.full() && next < 0x4E00 + 2 * engine::GlyphAtlas::kMaxGlyphs) {
    const engine::Glyph& g = atlas_.Of(next++);
    // The request that fills the page may itself get the replacement, so it is not checked.
    if (!atlas_.full()) {
      EXPECT_FALSE(SameSpot(g, atlas_.replacement()));
    }
  }
  ASSERT_TRUE(atlas_.full());
  const size_t held = atlas_.glyphCount();
  EXPECT_GT(held, 300u) << "the page holds a few hundred Chinese glyphs";
  EXPECT_TRUE(SameSpot(atlas_.Of(next + 1), atlas_.replacement())) << "no room: replaced";
  EXPECT_EQ(atlas_.glyphCount(), held);
  EXPECT_EQ(atlas_.pixels().size(), pageBytes);
  ASSERT_TRUE(atlas_.TakeChangedRows(y0, y1));
  EXPECT_GT(y0, 0);

  atlas_.Evict();
  EXPECT_FALSE(atlas_.full());
  // Printable ASCII, 0x20 to 0x7E, is 95 characters.
  EXPECT_EQ(atlas_.glyphCount(), 95u);
  EXPECT_TRUE(SameSpot(atlas_.Of('A'), a));
  EXPECT_EQ(Sum(0, static_cast<int>(asciiBottom * atlas_.height()) + 1), asciiInk);
  ASSERT_TRUE(atlas_.TakeChangedRows(y0, y1));
  EXPECT_EQ(y1, atlas_.height());
  EXPECT_EQ(Sum(y0, y1), 0) << "the freed rows are cleared";
  // The first fill asked for this one too, as its 46th ideograph, so it must now be drawn anew, in
  // the freed rows below the ASCII ones.
  const engine::Glyph& again = atlas_.Of(0x4E2D);
  EXPECT_GE(again.v0 * atlas_.height(), y0);
  EXPECT_GT(Sum(y0, y1), 0);
  EXPECT_EQ(atlas_.pixels().size(), pageBytes);
}

// Code points no font has draw as the replacement glyph, and however many different ones a text
// holds, the atlas keeps a bounded number of entries for them.
TEST_F(GlyphAtlasTest, CodePointsNoFontHasAreReplacedAndBounded) {
  // An unassigned code point, a noncharacter, a control code and a private-use one.
  for (char32_t c : {char32_t{0x0378}, char32_t{0x10FFFF}, char32_t{0x1}, char32_t{0x100000}}) {
    EXPECT_TRUE(SameSpot(atlas_.Of(c), atlas_.replacement()))
        << std::hex << static_cast<uint32_t>(c);
  }
  EXPECT_GT(atlas_.replacement().width, 0.0f);
  // Replaced code points share one bitmap, so the page does not run out of room here; it is the
  // number of entries that makes the atlas full.
  for (char32_t c = 0x100000; c < 0x100000 + 3 * engine::GlyphAtlas::kMaxGlyphs; ++c) {
    atlas_.Of(c);
  }
  EXPECT_LE(atlas_.glyphCount(), engine::GlyphAtlas::kMaxGlyphs);
  EXPECT_TRUE(atlas_.full());
}

}  // namespace
