#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// One glyph of the atlas. [Units: atlas pixels at the atlas's font size]
struct Glyph {
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  ///< texture corners; v0 is the top row
  float width = 0, height = 0;           ///< cell size
  float advance = 0;
};

/// The printable ASCII glyphs of one font rendered once into a single-channel bitmap, so a
/// frame's texts are quads into one texture: nothing is rasterised or allocated per frame.
class GlyphAtlas {
 public:
  static constexpr int kFirst = 32;
  static constexpr int kLast = 126;

  /// Renders the font at `path` at `pixelSize` through SDL_ttf. False with `error` set when
  /// the font cannot be opened.
  bool Build(const std::string& path, int pixelSize, std::string& error);

  int width() const { return width_; }
  int height() const { return height_; }
  /// Coverage, row by row, top row first.
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  /// Height of one line. [Units: atlas pixels]
  float lineHeight() const { return lineHeight_; }
  /// The glyph for a character; characters outside the atlas draw as '?'.
  const Glyph& Of(unsigned char c) const;

  /// The font the game draws its texts with: $HOTBONE_FONT, else a DejaVu Sans from the
  /// system's fonts, else any TrueType font under /usr/share/fonts. Empty when none exists.
  static std::string FindFontFile();

 private:
  int width_ = 0;
  int height_ = 0;
  float lineHeight_ = 0;
  std::vector<uint8_t> pixels_;
  std::array<Glyph, kLast - kFirst + 1> glyphs_{};
};

}  // namespace engine
