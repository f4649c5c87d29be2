#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/render/Mat4.h"

namespace engine {

class Material;

/// The unit meshes every 3D item is drawn from. A capsule is the sphere stretched along its
/// local y by `stretch` radii each way, so both share one mesh.
enum class DrawMesh : uint8_t { Box, Sphere, Cylinder, kCount };

/// One primitive of the scene. [World space]
inline constexpr float kCheckerPattern = 0.5f;

struct MeshItem {
  DrawMesh mesh = DrawMesh::Box;
  /// Batching key: items with the same mesh and material go in one draw call.
  const Material* material = nullptr;
  Mat4 model;
  /// Meshes are opaque; the alpha says the pattern laid over the colour in world space:
  /// 1 none, kCheckerPattern tiles of 2 m (a material whose "texture" is "checker").
  Color color;
  /// Capsules: half the straight part's length over the radius; 0 for everything else.
  float stretch = 0.0f;
  /// Width of the line around the silhouette, and its colour; 0 draws none. [Units: m]
  float outline = 0.0f;
  Color outlineColor;
  /// Position in the scene's order, so sorting keeps equal keys in the order they came.
  uint32_t order = 0;
};

/// A soft dark disc on the ground under a figure. [World space, m]
struct ShadowItem {
  Vec3 center;
  float radius = 0.5f;
};

/// What a UI quad looks like inside its rectangle. Sprites without art of their own are these
/// shapes, drawn from their distance fields.
enum class UiShape : uint8_t {
  Rect,
  Rounded,
  Circle,
  Ring,
  Arrow,
  Gear,
  Glyph,
  /// The first of the shapes the program registers (SpriteShape.h), numbered in their order.
  kFirstRegistered
};

/// The shape a sprite name draws: "rounded", "circle", "ring", "arrow" and "gear", or a
/// registered shape's name; an empty or unknown name draws a plain rectangle.
UiShape ShapeOfSprite(std::string_view sprite);

/// One UI element in screen pixels (origin bottom-left): a parallelogram given by its centre
/// and the two half axes, so turned and scaled elements keep their shape.
struct UiQuad {
  Vec2 center;
  Vec2 halfX;
  Vec2 halfY;
  Color color;
  UiShape shape = UiShape::Rect;
};

/// One label, centred in its rectangle. The text is borrowed from its component for the frame.
struct UiText {
  std::string_view text;
  Vec2 center;
  /// Line height. [Units: pixels]
  float size = 32.0f;
  Color color;
  /// A rim round every glyph; none while clear.
  Color outline{0.0f, 0.0f, 0.0f, 0.0f};
};

/// One UI item in draw order: a quad or a text.
struct UiItem {
  enum class Kind : uint8_t { Quad, Text };
  Kind kind = Kind::Quad;
  UiQuad quad;
  UiText text;
};

/// Everything one frame draws, gathered from the scene before any backend sees it. Its lists
/// keep their capacity between frames, so a steady frame allocates nothing.
struct DrawList {
  int width = 1;  ///< target size [Units: pixels]
  int height = 1;
  Color clearColor{0.16f, 0.22f, 0.3f, 1.0f};
  Mat4 view;
  Mat4 projection;
  Vec3 cameraPosition;
  /// Towards the light. [Unit vector]
  Vec3 lightDirection = Vec3{-0.35f, 0.85f, -0.4f}.Normalized();
  bool hasCamera = false;

  std::vector<MeshItem> meshes;
  std::vector<ShadowItem> shadows;
  std::vector<UiItem> ui;

  void Clear();
  void Reserve(size_t meshCount, size_t uiCount);
  /// Orders the meshes by mesh, then material, so each run of equal keys is one draw call.
  void SortMeshes();
  /// Runs of equal (mesh, material) after SortMeshes.
  int BatchCount() const;

  /// Appends a mesh, numbering it in arrival order.
  void AddMesh(const MeshItem& item);
  void AddQuad(const UiQuad& quad);
  void AddText(const UiText& text);
};

}  // namespace engine
