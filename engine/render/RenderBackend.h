#pragma once

namespace engine {

struct DrawList;

/// Whatever turns a draw list into pixels: the OpenGL backend in a window, a recorder in tests.
class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual void Draw(const DrawList& list) = 0;
};

}  // namespace engine
