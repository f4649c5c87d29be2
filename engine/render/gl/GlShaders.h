#pragma once
#include <string>

namespace engine {

/// Shader bodies written to the part of GLSL that "#version 330 core" and "#version 300 es"
/// share; the backend puts the right first line in front.
struct GlShaders {
  /// The solid pass's per-vertex and per-instance inputs and their reading, put in front of
  /// both vertex shaders that draw solids (the mesh and its outline).
  static const char* const kSolidInstance;
  static const char* const kMeshVertex;
  static const char* const kMeshFragment;
  static const char* const kOutlineVertex;
  static const char* const kOutlineFragment;
  static const char* const kShadowVertex;
  static const char* const kShadowFragment;
  static const char* const kUiVertex;
  /// The UI's fragment shader, with the shapes registered so far (SpriteShape.h).
  static std::string UiFragment();
};

}  // namespace engine
