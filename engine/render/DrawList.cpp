/*
 * Collects a frame's meshes and UI items and brings meshes that can share a draw call together.
 * Items are appended first, then SortMeshes runs, and only then does BatchCount give the number of
 * draw calls. UI items are never sorted, because the order they were added in is their draw order.
 */
#include "engine/render/DrawList.h"

#include <algorithm>
#include <functional>

#include "engine/render/SpriteShape.h"

namespace engine {

UiShape ShapeOfSprite(std::string_view sprite) {
  struct Entry {
    std::string_view name;
    UiShape shape;
  };
  static constexpr Entry kShapes[] = {
      {"rounded", UiShape::Rounded}, {"circle", UiShape::Circle}, {"ring", UiShape::Ring},
      {"arrow", UiShape::Arrow},     {"gear", UiShape::Gear},
  };
  for (const Entry& e : kShapes) {
    if (e.name == sprite) return e.shape;
  }
  std::span<const SpriteShape> registered = RegisteredSpriteShapes();
  for (size_t i = 0; i < registered.size(); ++i) {
    // Built-in names were tried first, so a registered shape cannot replace one. Registered index
    // 2 becomes kFirstRegistered + 2, which is 9.
    if (registered[i].name == sprite)
      return static_cast<UiShape>(static_cast<size_t>(UiShape::kFirstRegistered) + i);
  }
  return UiShape::Rect;
}

void DrawList::Clear() {
  meshes.clear();
  shadows.clear();
  ui.clear();
  // The camera matrices keep their old values, so this flag alone marks them as stale.
  hasCamera = false;
}

void DrawList::Reserve(size_t meshCount, size_t uiCount) {
  meshes.reserve(meshCount);
  shadows.reserve(meshCount / 8 + 8);
  ui.reserve(uiCount);
}

namespace {
bool Before(const MeshItem& a, const MeshItem& b) {
  if (a.mesh != b.mesh) return a.mesh < b.mesh;
  // std::less orders unrelated pointers consistently, which a plain < does not guarantee. The
  // order follows addresses, so it can differ from one run to the next.
  if (a.material != b.material) return std::less<const Material*>()(a.material, b.material);
  return a.order < b.order;
}
}  // namespace

void DrawList::SortMeshes() {
  // Arrival order breaks ties, which keeps the sort stable without stable_sort's buffer.
  std::sort(meshes.begin(), meshes.end(), Before);
}

int DrawList::BatchCount() const {
  int runs = 0;
  for (size_t i = 0; i < meshes.size(); ++i) {
    // Keys A, B, A count as three runs unsorted and two once sorted.
    if (i == 0 || meshes[i].mesh != meshes[i - 1].mesh ||
        meshes[i].material != meshes[i - 1].material) {
      ++runs;
    }
  }
  return runs;
}

void DrawList::AddMesh(const MeshItem& item) {
  meshes.push_back(item);
  meshes.back().order = static_cast<uint32_t>(meshes.size() - 1);
}

void DrawList::AddQuad(const UiQuad& quad) {
  UiItem item;
  item.kind = UiItem::Kind::Quad;
  item.quad = quad;
  ui.push_back(item);
}

void DrawList::AddText(const UiText& text) {
  UiItem item;
  item.kind = UiItem::Kind::Text;
  item.text = text;
  ui.push_back(item);
}

}  // namespace engine
