// Where the notices drawn over the game go, on portrait and landscape screens.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/render/Overlay.h"

// The pause notice stays off the middle of the screen, where the camera keeps the user's
// player, and under the top bar; it is as big on a landscape screen as on a portrait one of
// the same shorter side. A dialog that asks something stays in the middle.
TEST(OverlayLayout, ThePauseNoticeSitsHighAndDialogsInTheMiddle) {
  engine::Overlay pause;
  pause.Set("PAUSED", "Esc to resume");
  engine::Overlay dialog;
  dialog.Set("VPN", "Allow?");
  dialog.AddButton("OK");
  dialog.AddButton("CANCEL");
  struct Screen {
    int w, h;
  } screens[] = {{540, 960}, {960, 540}, {1080, 1920}, {1920, 1080}, {1080, 2340}};
  for (const Screen& s : screens) {
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    const float w = static_cast<float>(s.w), h = static_cast<float>(s.h);
    const float unit = std::min(w, h) / 720.0f;
    const engine::OverlayLayout l = engine::OverlayLayout::Of(pause, s.w, s.h);
    EXPECT_FLOAT_EQ(l.cardHalf.x, 300 * unit);
    EXPECT_GT(l.center.y - l.cardHalf.y, h * 0.5f) << "clear of the middle";
    EXPECT_LT(l.center.y + l.cardHalf.y, h - 106 * unit) << "under the top bar";
    EXPECT_LE(l.center.x + l.cardHalf.x, w);
    const engine::OverlayLayout d = engine::OverlayLayout::Of(dialog, s.w, s.h);
    EXPECT_FLOAT_EQ(d.center.y, h * 0.5f);
    EXPECT_GE(d.center.y - d.cardHalf.y, 0.0f);
    EXPECT_LE(d.center.y + d.cardHalf.y, h);
    EXPECT_EQ(dialog.ButtonAt(d.buttonAt[1], s.w, s.h), 1);
  }
}
