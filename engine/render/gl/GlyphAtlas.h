#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct _TTF_Font;

namespace engine {

/// One glyph of the atlas. [Units: atlas pixels at the atlas's font size]
struct Glyph {
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  ///< texture corners; v0 is the top row
  float width = 0, height = 0;           ///< bitmap size
  float advance = 0;
  float top = 0;  ///< from the top of the first font's line down to the top of the bitmap
};

/// Glyphs of a font and its fallback, rendered into one fixed single-channel page as they are
/// first asked for. Printable ASCII and the replacement glyph are rendered up front and stay;
/// the rest stays until the page fills. A glyph that finds no room draws as the replacement
/// glyph and marks the page full; the owner then calls Evict between frames, which drops every
/// glyph but the first ones, and the texts shown come back as they are asked for again. The
/// memory is fixed at Build: a frame whose glyphs are all in the page allocates nothing.
class GlyphAtlas {
 public:
  static constexpr int kWidth = 1024;
  static constexpr int kHeight = 2048;
  /// Glyphs held at most, bitmaps or not (code points no font has count too).
  static constexpr size_t kMaxGlyphs = 2048;

  GlyphAtlas() = default;
  ~GlyphAtlas();
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;

  /// Opens the font at `path` (and `fallbackPath`, for what the first lacks, when not empty) at
  /// `pixelSize` through SDL_ttf. False with `error` set when the first font cannot be opened;
  /// a fallback that cannot be opened is left out.
  bool Build(const std::string& path, const std::string& fallbackPath, int pixelSize,
             std::string& error);

  int width() const { return kWidth; }
  int height() const { return kHeight; }
  /// Coverage, row by row, top row first.
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  /// Height of one line of the first font. [Units: atlas pixels]
  float lineHeight() const { return lineHeight_; }
  bool hasFallback() const { return fallback_ != nullptr; }

  /// The glyph for a code point, rendered now if it is new: from the first font when it has
  /// one, else from the fallback, else the replacement glyph. The reference holds until Evict.
  const Glyph& Of(char32_t codePoint);
  /// What a code point no font has draws as: U+FFFD where a font has it, else '?'.
  const Glyph& replacement() const { return replacement_; }

  /// Rows [y0, y1) changed since the last call; false when none did.
  bool TakeChangedRows(int& y0, int& y1);
  /// A glyph found no room since the last Evict.
  bool full() const { return full_; }
  /// Drops every glyph rendered after Build's first ones and clears their pixels.
  void Evict();
  size_t glyphCount() const { return glyphs_.size(); }

  /// The font the program draws its texts with: $<prefix>FONT (ProgramNames.h), else a DejaVu Sans
  /// from the system's fonts, else any TrueType font under /usr/share/fonts. Empty when none
  /// exists.
  static std::string FindFontFile();
  /// The font for what the first lacks (Chinese above all): $<prefix>FALLBACK_FONT, else a
  /// CJK font of the system's (WenQuanYi Micro Hei, Noto Sans CJK). Empty when none exists.
  static std::string FindFallbackFontFile();

 private:
  /// Into `g`, from whichever font has it; false when the page has no room left.
  bool Render(char32_t codePoint, Glyph& g);
  void MarkChanged(int y0, int y1);

  _TTF_Font* font_ = nullptr;
  _TTF_Font* fallback_ = nullptr;
  float lineHeight_ = 0;
  int ascent_ = 0;    // of the first font
  int baseline_ = 0;  // from the top of a row
  int rowHeight_ = 0;
  std::vector<uint8_t> pixels_;
  std::unordered_map<char32_t, Glyph> glyphs_;
  Glyph replacement_;
  // Where the next bitmap goes, row by row; glyphs from Build end above `firstFreeRow_`.
  int x_ = 1, y_ = 1;
  int firstFreeRow_ = 1;
  bool full_ = false;
  int changedFrom_ = 0, changedTo_ = 0;
};

}  // namespace engine
