#pragma once
#include "engine/math/Vec2.h"

namespace engine {

/// A notice drawn over the frame on a card with up to two buttons: the pause notice, a
/// full-screen advert, a system dialog. Its texts live in fixed buffers, so showing one (and
/// rewriting its countdown every frame) allocates nothing.
struct Overlay {
  static constexpr int kMaxButtons = 2;

  /// Hides the game under it entirely (an advert) rather than dimming it.
  bool opaque = false;
  char title[48] = {};
  char line[96] = {};
  char buttons[kMaxButtons][24] = {};
  int buttonCount = 0;

  /// Sets the texts; longer ones are cut at their buffer's end.
  void Set(const char* titleText, const char* lineText);
  /// Appends a button (ignored past kMaxButtons).
  void AddButton(const char* label);
  /// The button under `at` on a width x height screen, or -1. [Units: pixels, origin bottom-left]
  int ButtonAt(Vec2 at, int width, int height) const;
};

/// Where an overlay's parts go on a width x height screen, shared by drawing and hit testing.
struct OverlayLayout {
  float unit = 1.0f;  ///< pixels per unit of the 720-unit reference width
  Vec2 center;
  Vec2 cardHalf;
  Vec2 titleAt;
  Vec2 lineAt;
  Vec2 buttonAt[Overlay::kMaxButtons];
  Vec2 buttonHalf;

  static OverlayLayout Of(const Overlay& overlay, int width, int height);
};

}  // namespace engine
