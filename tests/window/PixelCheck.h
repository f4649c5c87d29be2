#pragma once
// What a player must see in a screenshot, counted rather than compared pixel by pixel.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // top row first

  /// Pixels in the band of rows [y0, y1) (fractions of the height, from the top) that pass.
  int Count(float y0, float y1, const std::function<bool(int r, int g, int b)>& pass) const {
    int n = 0;
    for (int y = static_cast<int>(y0 * height); y < static_cast<int>(y1 * height); ++y) {
      for (int x = 0; x < width; ++x) {
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        if (pass(p[0], p[1], p[2])) ++n;
      }
    }
    return n;
  }
  /// Mean brightness of the band of rows [y0, y1), 0 to 255.
  double MeanBrightness(float y0, float y1) const {
    double sum = 0;
    int n = 0;
    for (int y = static_cast<int>(y0 * height); y < static_cast<int>(y1 * height);
         ++y, n += width) {
      for (int x = 0; x < width; ++x) {
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        sum += p[0] + p[1] + p[2];
      }
    }
    return n ? sum / (3.0 * n) : 0.0;
  }
  double MeanBrightness() const {
    double sum = 0;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) sum += rgba[i] + rgba[i + 1] + rgba[i + 2];
    return sum / (3.0 * width * height);
  }
};

// Label white: the HUD's texts.
inline bool IsWhite(int r, int g, int b) { return r > 235 && g > 235 && b > 235; }
// The floor's green.
inline bool IsFloor(int r, int g, int b) { return g > r + 25 && g > b + 40; }
// Shades of the players' colours in the first level: the user's blue, then red, orange and
// purple; grey for the out.
inline bool IsPlayerBlue(int r, int g, int b) { return b > 110 && b > r * 3 / 2 && b > g + 20; }
inline bool IsPlayerRed(int r, int g, int b) { return r > 120 && r > g * 11 / 5 && r > b * 11 / 5; }
inline bool IsPlayerOrange(int r, int g, int b) {
  return r > 180 && g > 70 && g < 175 && b < 70 && r > g + 50;
}
inline bool IsPlayerPurple(int r, int g, int b) {
  return b > 100 && r > 60 && g * 4 < r * 3 && g * 8 < b * 5 && b > r;
}
// Any strong colour that is neither the floor's green nor the user's yellow ring: a player.
inline bool IsFigureColour(int r, int g, int b) {
  const int hi = std::max({r, g, b}), lo = std::min({r, g, b});
  return hi - lo > 90 && !(g >= r && g >= b) && !(r > 200 && g > 160 && b < 110 && r > g);
}
inline bool IsGrey(int r, int g, int b) {
  return r > 50 && r < 200 && std::abs(r - g) < 12 && std::abs(g - b) < 12;
}
// The holder's sign and the marker over the user's player: a warm yellow.
inline bool IsSignYellow(int r, int g, int b) { return r > 200 && g > 160 && b < 110 && r > g; }
