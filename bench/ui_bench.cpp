// Layout and pointer hit-testing of a 200-element canvas, as one HUD frame does them.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace {

using namespace engine;

// 20 panels down the canvas, each with a background, a button with a caption, and labels and
// icons: 20 x 10 = 200 elements, a few of them moving every frame like tweened HUD parts.
struct HudCanvas {
  // World comes before UiSystem, so the UI goes away first; the destructor detaches it while both
  // still exist.
  World world;
  UiSystem ui;
  Canvas* canvas = nullptr;
  std::vector<RectTransform*> moving;

  HudCanvas() {
    ui.Attach(world);
    GameObject* root = world.CreateObject("Canvas");
    canvas = root->AddComponent<Canvas>();
    // Each pass makes 1 panel and 9 children, so 20 passes give the 200 elements. Panels step down
    // by 60 and the last sits at -1140.
    for (int p = 0; p < 20; ++p) {
      GameObject* panel = world.CreateObject("panel", root->transform());
      auto* prt = panel->AddComponent<RectTransform>();
      prt->SetAnchors({0, 1}, {1, 1});
      prt->pivot = {0.5f, 1};
      prt->anchoredPosition = {0, -60.0f * p};
      prt->sizeDelta = {-20, 56};
      panel->AddComponent<Image>();
      for (int c = 0; c < 9; ++c) {
        GameObject* child = world.CreateObject("child", panel->transform());
        auto* rt = child->AddComponent<RectTransform>();
        rt->SetAnchors({0, 0.5f}, {0, 0.5f});
        rt->anchoredPosition = {40.0f + 75.0f * c, 0};
        rt->sizeDelta = {60, 40};
        // By c % 3, children 0, 3 and 6 are image buttons, 1, 4 and 7 are labels, and 2, 5 and 8
        // are icons that opt out of raycasts.
        if (c % 3 == 0) {
          child->AddComponent<Image>();
          child->AddComponent<Button>();
        } else if (c % 3 == 1) {
          child->AddComponent<Text>()->text = "label";
        } else {
          child->AddComponent<Image>()->raycastTarget = false;
        }
        // One label per panel moves, 20 in all.
        if (c == 4) moving.push_back(rt);
      }
    }
  }
  ~HudCanvas() { ui.Detach(world); }
};

const Vec2 kProbes[] = {{100, 1800}, {540, 960}, {900, 300}, {5, 5}};

void BM_LayoutAndHitTest200(benchmark::State& state) {
  HudCanvas hud;
  float t = 0;
  for (auto _ : state) {
    t += 0.01f;
    // t grows on each pass, so layout meets changed positions instead of repeating the last frame.
    for (RectTransform* rt : hud.moving) rt->anchoredPosition.y = t;
    hud.ui.LayoutAll();
    for (Vec2 p : kProbes) benchmark::DoNotOptimize(hud.ui.Raycast(p));
  }
  state.counters["elements"] = 200;
}
BENCHMARK(BM_LayoutAndHitTest200);

// Nothing moves between passes here, unlike in the combined benchmark.
void BM_Layout200(benchmark::State& state) {
  HudCanvas hud;
  for (auto _ : state) hud.ui.LayoutAll();
}
BENCHMARK(BM_Layout200);

void BM_Raycast200(benchmark::State& state) {
  HudCanvas hud;
  // Raycasts need laid-out rectangles; one layout before the loop keeps its cost out of the
  // timing.
  hud.ui.LayoutAll();
  for (auto _ : state) {
    for (Vec2 p : kProbes) benchmark::DoNotOptimize(hud.ui.Raycast(p));
  }
  // Must match the number of points in kProbes.
  state.counters["probes"] = 4;
}
BENCHMARK(BM_Raycast200);

}  // namespace
