#pragma once

namespace engine {

/// Shader bodies written to the part of GLSL that "#version 330 core" and "#version 300 es"
/// share; the backend puts the right first line in front.
struct GlShaders {
  static const char* const kMeshVertex;
  static const char* const kMeshFragment;
  static const char* const kShadowVertex;
  static const char* const kShadowFragment;
  static const char* const kUiVertex;
  static const char* const kUiFragment;
};

}  // namespace engine
