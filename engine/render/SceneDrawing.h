#pragma once
#include <vector>

#include "engine/render/DrawList.h"

namespace engine {

class Canvas;
class Renderer;
class Text;
class World;

/// Gathers a frame's draw list from a world: the main camera's view, every active renderer
/// (primitives as they are placed; figures limb by limb from their puppet or animated pose,
/// each with a ground shadow), world-space texts, and the top-level canvases' images and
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

  std::vector<Renderer*> renderers_;
  std::vector<Canvas*> canvases_;
  std::vector<Text*> texts_;
};

}  // namespace engine
