#pragma once
#include <vector>

#include "engine/render/DrawList.h"

namespace engine {

class Canvas;
class CanvasGroup;
class GameObject;
class EffectServer;
class Renderer;
class Text;
class World;

/// Gathers a frame's draw list from a world: the main camera's view, every active renderer
/// (primitives as they are placed; figures limb by limb from their puppet or animated pose,
/// each with a ground shadow, squashed as the effects say), world-space texts, the effects'
/// particles (those on the screen over the canvases), and the top-level canvases' images and
/// labels, lowest sorting order first. Keeps its scratch lists, so steady frames allocate
/// nothing.
class SceneDrawing {
 public:
  SceneDrawing();
  /// Fills `out` (cleared first) for a target of the world's screen size.
  void Collect(const World& world, DrawList& out);

 private:
  void CollectRenderers(DrawList& out);
  void CollectCanvas(const Canvas& canvas, DrawList& out);
  void CollectWorldTexts(const World& world, DrawList& out);
  /// The product of the alphas of the canvas groups on `element` and above it.
  float GroupAlpha(const GameObject& element) const;

  std::vector<Renderer*> renderers_;
  std::vector<Canvas*> canvases_;
  std::vector<Text*> texts_;
  std::vector<CanvasGroup*> groups_;
  bool fading_ = false;                    // some group of this frame is below full alpha
  const EffectServer* effects_ = nullptr;  // the world's, for the frame being gathered
};

}  // namespace engine
