#pragma once
#include <gtest/gtest.h>

#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedPointerSource.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine::test {

/// A world with input and UI systems and one canvas on a 1080 x 1920 screen.
class UiFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    input.SetSource(&script);
    input.Attach(world);
    ui.Attach(world);
    canvasObject = world.CreateObject("Canvas");
    canvas = canvasObject->AddComponent<Canvas>();
  }
  void TearDown() override {
    ui.Detach(world);
    input.Detach(world);
  }

  /// An element under `parent` (the canvas when null) with a point anchor at `anchor`.
  RectTransform* Element(const char* name, Vec2 anchoredPosition, Vec2 size,
                         GameObject* parent = nullptr, bool withImage = true) {
    GameObject* go = world.CreateObject(name, (parent ? parent : canvasObject)->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchoredPosition = anchoredPosition;
    rt->sizeDelta = size;
    if (withImage) go->AddComponent<Image>();
    return rt;
  }
  /// Screen pixels of a canvas point.
  Vec2 Px(Vec2 canvasPoint) const { return canvas->CanvasToScreen(canvasPoint); }

  World world;
  ScriptedPointerSource script;
  InputSystem input;
  UiSystem ui;
  GameObject* canvasObject = nullptr;
  Canvas* canvas = nullptr;
};

inline void ExpectRect(const Rect& r, float x, float y, float w, float h) {
  EXPECT_NEAR(r.x, x, 1e-3f);
  EXPECT_NEAR(r.y, y, 1e-3f);
  EXPECT_NEAR(r.width, w, 1e-3f);
  EXPECT_NEAR(r.height, h, 1e-3f);
}

}  // namespace engine::test
