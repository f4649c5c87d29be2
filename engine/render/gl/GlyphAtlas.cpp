#include "engine/render/gl/GlyphAtlas.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace engine {

const Glyph& GlyphAtlas::Of(unsigned char c) const {
  if (c < kFirst || c > kLast) c = '?';
  return glyphs_[c - kFirst];
}

std::string GlyphAtlas::FindFontFile() {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (const char* env = std::getenv("HOTBONE_FONT"); env && *env && fs::is_regular_file(env, ec)) {
    return env;
  }
  for (const char* path : {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                           "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                           "/system/fonts/Roboto-Bold.ttf", "/system/fonts/Roboto-Regular.ttf"}) {
    if (fs::is_regular_file(path, ec)) return path;
  }
  if (fs::is_directory("/usr/share/fonts", ec)) {
    for (auto it = fs::recursive_directory_iterator("/usr/share/fonts", ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
      if (ec) break;
      if (it->path().extension() == ".ttf") return it->path().string();
    }
  }
  return {};
}

bool GlyphAtlas::Build(const std::string& path, int pixelSize, std::string& error) {
  if (!TTF_WasInit() && TTF_Init() != 0) {
    error = std::string("SDL_ttf: ") + TTF_GetError();
    return false;
  }
  TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
  if (!font) {
    error = "font " + path + ": " + TTF_GetError();
    return false;
  }
  const int cell = TTF_FontHeight(font);
  lineHeight_ = static_cast<float>(cell);
  width_ = 1024;
  // Glyphs side by side in rows of cells, a pixel of air around each against bleeding.
  std::vector<SDL_Surface*> surfaces;
  int x = 1, rows = 1;
  for (int c = kFirst; c <= kLast; ++c) {
    SDL_Surface* glyph =
        TTF_RenderGlyph_Blended(font, static_cast<Uint16>(c), {255, 255, 255, 255});
    SDL_Surface* rgba =
        glyph ? SDL_ConvertSurfaceFormat(glyph, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (glyph) SDL_FreeSurface(glyph);
    surfaces.push_back(rgba);
    int w = rgba ? rgba->w : 0;
    if (x + w + 1 > width_) {
      x = 1;
      ++rows;
    }
    x += w + 2;
  }
  height_ = 1;
  while (height_ < rows * (cell + 2) + 2) height_ *= 2;
  pixels_.assign(static_cast<size_t>(width_) * height_, 0);
  x = 1;
  int y = 1;
  for (int c = kFirst; c <= kLast; ++c) {
    SDL_Surface* s = surfaces[c - kFirst];
    Glyph& g = glyphs_[c - kFirst];
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    TTF_GlyphMetrics(font, static_cast<Uint16>(c), &minx, &maxx, &miny, &maxy, &advance);
    g.advance = static_cast<float>(advance);
    if (!s) continue;
    if (x + s->w + 1 > width_) {
      x = 1;
      y += cell + 2;
    }
    const auto* src = static_cast<const uint8_t*>(s->pixels);
    for (int row = 0; row < s->h && y + row < height_; ++row) {
      for (int col = 0; col < s->w; ++col) {
        pixels_[static_cast<size_t>(y + row) * width_ + x + col] =
            src[row * s->pitch + col * 4 + 3];
      }
    }
    g.width = static_cast<float>(s->w);
    g.height = static_cast<float>(s->h);
    g.u0 = static_cast<float>(x) / width_;
    g.u1 = static_cast<float>(x + s->w) / width_;
    g.v0 = static_cast<float>(y) / height_;
    g.v1 = static_cast<float>(y + s->h) / height_;
    x += s->w + 2;
    SDL_FreeSurface(s);
  }
  TTF_CloseFont(font);
  return true;
}

}  // namespace engine
