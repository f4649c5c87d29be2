/*
 * Turns code points into bitmaps inside one shared page and hands out their texture rectangles and
 * metrics. Build must succeed first: it opens the fonts, fixes the row geometry and fills the
 * permanent top part of the page. After that Of looks a code point up and on a miss calls Render,
 * which places the bitmap at the cursor (x_, y_) and widens the range of changed rows. The owner
 * drains that range through TakeChangedRows, and Evict rewinds the cursor to firstFreeRow_ once
 * the page is full.
 */
#include "engine/render/gl/GlyphAtlas.h"
#include "engine/program/ProgramNames.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace engine {
namespace {

// Both ends are included: 95 code points, which Build renders and Evict spares.
constexpr char32_t kFirstKept = 32, kLastKept = 126;
constexpr char32_t kReplacementCodePoint = 0xFFFD;

// The variable wins only when it names an existing regular file; otherwise earlier paths are
// preferred. The error_code overloads turn a failing lookup into no match instead of an exception.
std::string FirstFile(std::string_view variable, std::initializer_list<const char*> paths) {
  std::error_code ec;
  namespace fs = std::filesystem;
  if (const char* env = ProgramNames::Variable(variable); env && fs::is_regular_file(env, ec)) {
    return env;
  }
  for (const char* path : paths) {
    if (fs::is_regular_file(path, ec)) return path;
  }
  return {};
}

}  // namespace

GlyphAtlas::~GlyphAtlas() {
  if (font_) TTF_CloseFont(font_);
  if (fallback_) TTF_CloseFont(fallback_);
}

std::string GlyphAtlas::FindFontFile() {
  namespace fs = std::filesystem;
  std::string found =
      FirstFile("FONT", {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                         "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                         "/system/fonts/Roboto-Bold.ttf", "/system/fonts/Roboto-Regular.ttf"});
  if (!found.empty()) return found;
  std::error_code ec;
  if (fs::is_directory("/usr/share/fonts", ec)) {
    // Directory order is unspecified, so which .ttf comes first can differ between systems.
    for (auto it = fs::recursive_directory_iterator("/usr/share/fonts", ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
      if (ec) break;
      if (it->path().extension() == ".ttf") return it->path().string();
    }
  }
  return {};
}

std::string GlyphAtlas::FindFallbackFontFile() {
  return FirstFile("FALLBACK_FONT", {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
                                     "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc",
                                     "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
                                     "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
                                     "/system/fonts/NotoSansCJK-Regular.ttc",
                                     "/system/fonts/DroidSansFallback.ttf"});
}

bool GlyphAtlas::Build(const std::string& path, const std::string& fallbackPath, int pixelSize,
                       std::string& error) {
  if (!TTF_WasInit() && TTF_Init() != 0) {
    error = std::string("SDL_ttf: ") + TTF_GetError();
    return false;
  }
  font_ = TTF_OpenFont(path.c_str(), pixelSize);
  if (!font_) {
    error = "font " + path + ": " + TTF_GetError();
    return false;
  }
  if (!fallbackPath.empty()) fallback_ = TTF_OpenFont(fallbackPath.c_str(), pixelSize);
  // Beside a bold Latin face a regular fallback looks faint: embolden it unless it is bold.
  const auto bold = [](TTF_Font* f) {
    const char* style = TTF_FontFaceStyleName(f);
    return style && std::strstr(style, "Bold");
  };
  if (fallback_ && bold(font_) && !bold(fallback_)) TTF_SetFontStyle(fallback_, TTF_STYLE_BOLD);
  lineHeight_ = static_cast<float>(TTF_FontHeight(font_));
  ascent_ = TTF_FontAscent(font_);
  baseline_ = ascent_;
  rowHeight_ = TTF_FontHeight(font_);
  if (fallback_) {
    // Both fonts' bitmaps sit on one baseline in a row, so a row must hold either.
    const int below = std::max(TTF_FontHeight(font_) - ascent_,
                               TTF_FontHeight(fallback_) - TTF_FontAscent(fallback_));
    // Ascent 30 and height 40 beside a fallback of 35 and 42 give below = max(10, 7) = 10,
    // baseline 35 and row height 45, taller than either font alone.
    baseline_ = std::max(ascent_, TTF_FontAscent(fallback_));
    rowHeight_ = baseline_ + below;
  }
  pixels_.assign(static_cast<size_t>(kWidth) * kHeight, 0);
  glyphs_.reserve(kMaxGlyphs);
  x_ = y_ = 1;
  for (char32_t c = kFirstKept; c <= kLastKept; ++c) Render(c, glyphs_[c]);
  const bool hasReplacement =
      TTF_GlyphIsProvided32(font_, kReplacementCodePoint) ||
      (fallback_ && TTF_GlyphIsProvided32(fallback_, kReplacementCodePoint));
  // The loop above has inserted every printable ASCII code point, so at() cannot throw. '?' is the
  // default that U+FFFD overwrites where a font has it.
  replacement_ = glyphs_.at('?');
  if (hasReplacement) Render(kReplacementCodePoint, replacement_);
  // Later glyphs start on a row of their own, so that Evict clears whole rows.
  if (x_ > 1) {
    x_ = 1;
    y_ += rowHeight_ + 2;
  }
  firstFreeRow_ = y_;
  full_ = false;
  MarkChanged(0, kHeight);
  return true;
}

// Inserting into an unordered_map leaves references to its elements valid, so a returned glyph
// survives later calls that add others.
const Glyph& GlyphAtlas::Of(char32_t codePoint) {
  if (auto it = glyphs_.find(codePoint); it != glyphs_.end()) return it->second;
  if (codePoint == kReplacementCodePoint) return replacement_;
  // Code points no font has take no room in the page, so without this cap they could grow the map
  // without end.
  if (glyphs_.size() >= kMaxGlyphs) {
    full_ = true;
    return replacement_;
  }
  Glyph g;
  if (!Render(codePoint, g)) return replacement_;  // kept out, so that it comes back later
  return glyphs_.emplace(codePoint, g).first->second;
}

// False means that no further row fits. The cursor then stays past the last usable row, so later
// bitmaps fail too until Evict rewinds it.
bool GlyphAtlas::Render(char32_t codePoint, Glyph& g) {
  TTF_Font* font = nullptr;
  if (TTF_GlyphIsProvided32(font_, codePoint)) {
    font = font_;
  } else if (fallback_ && TTF_GlyphIsProvided32(fallback_, codePoint)) {
    font = fallback_;
  } else {
    g = replacement_;
    return true;
  }
  g = {};
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  TTF_GlyphMetrics32(font, codePoint, &minx, &maxx, &miny, &maxy, &advance);
  g.advance = static_cast<float>(advance);
  SDL_Surface* s = TTF_RenderGlyph32_Blended(font, codePoint, {255, 255, 255, 255});
  // Without a bitmap the glyph keeps its advance and a zero size, and uses no room in the page.
  if (!s) return true;
  const int w = std::min(s->w, kWidth - 2);
  const int h = std::min(s->h, rowHeight_);
  // At x_ = 1000 a width of 23 still fits (1024), while 24 wraps to the next row. The clamp of w
  // to kWidth - 2 guarantees that any bitmap fits on an empty row.
  if (x_ + w + 1 > kWidth) {
    x_ = 1;
    y_ += rowHeight_ + 2;
  }
  if (y_ + rowHeight_ + 1 > kHeight) {
    SDL_FreeSurface(s);
    full_ = true;
    return false;
  }
  // A bitmap is as tall as its own font's line, its baseline at that font's ascent.
  const int fontAscent = TTF_FontAscent(font);
  // With baseline 35, a font of ascent 30 starts 5 pixels down in the row and one of ascent 35
  // starts at its top.
  const int top = std::clamp(baseline_ - fontAscent, 0, rowHeight_);
  // The text is rendered in plain white, so coverage is in the alpha byte alone; the shift and the
  // narrowing cast below extract it.
  const int ashift = s->format->Ashift;
  for (int row = 0; row < h && top + row < rowHeight_; ++row) {
    const auto* src = reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(s->pixels) +
                                                      static_cast<size_t>(row) * s->pitch);
    uint8_t* dst = &pixels_[static_cast<size_t>(y_ + top + row) * kWidth + x_];
    for (int col = 0; col < w; ++col) dst[col] = static_cast<uint8_t>(src[col] >> ashift);
  }
  SDL_FreeSurface(s);
  const int shown = std::min(h, rowHeight_ - top);
  g.width = static_cast<float>(w);
  g.height = static_cast<float>(shown);
  // Relative to the first font's line, not the row: a fallback ascent of 35 against 30 gives -5, a
  // bitmap that begins above the line.
  g.top = static_cast<float>(ascent_ - fontAscent);
  g.u0 = static_cast<float>(x_) / kWidth;
  g.u1 = static_cast<float>(x_ + w) / kWidth;
  g.v0 = static_cast<float>(y_ + top) / kHeight;
  g.v1 = static_cast<float>(y_ + top + shown) / kHeight;
  MarkChanged(y_, y_ + rowHeight_);
  // Two empty pixels between neighbours keep a filtered sample at one glyph's edge from picking up
  // the next.
  x_ += w + 2;
  return true;
}

// One span covers all changes: [1, 46) and [200, 245) merge to [1, 245), unchanged rows between
// included. An empty span, from >= to, means that nothing changed.
void GlyphAtlas::MarkChanged(int y0, int y1) {
  if (changedFrom_ >= changedTo_) {
    changedFrom_ = y0;
    changedTo_ = y1;
    return;
  }
  changedFrom_ = std::min(changedFrom_, y0);
  changedTo_ = std::max(changedTo_, y1);
}

bool GlyphAtlas::TakeChangedRows(int& y0, int& y1) {
  if (changedFrom_ >= changedTo_) return false;
  y0 = changedFrom_;
  y1 = std::min(changedTo_, kHeight);
  // Resetting the span reports each change once; the caller has to use the rows it was given.
  changedFrom_ = changedTo_ = 0;
  return true;
}

void GlyphAtlas::Evict() {
  for (auto it = glyphs_.begin(); it != glyphs_.end();) {
    it = it->first >= kFirstKept && it->first <= kLastKept ? std::next(it) : glyphs_.erase(it);
  }
  // Rows above firstFreeRow_ hold the kept glyphs and the replacement, whose texture corners must
  // stay valid, so clearing starts below them.
  std::fill(pixels_.begin() + static_cast<ptrdiff_t>(firstFreeRow_) * kWidth, pixels_.end(), 0);
  MarkChanged(firstFreeRow_, kHeight);
  x_ = 1;
  y_ = firstFreeRow_;
  full_ = false;
}

}  // namespace engine
