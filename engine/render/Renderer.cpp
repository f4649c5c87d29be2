/*
 * Swaps a renderer's material by path or by asset, keeping the stored path and asset in step. The
 * path form hands over to the asset form once loading has succeeded.
 */
#include "engine/render/Renderer.h"

#include <string>

#include "engine/assets/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/trace/Log.h"

namespace engine {
namespace {

// Walks up the parents, putting each name in front: "Arena/Player/Arm".
std::string PathOf(const GameObject* go) {
  if (!go) return "(no object)";
  std::string path = go->name();
  for (const Transform* t = go->transform()->parent(); t; t = t->parent()) {
    path = t->gameObject()->name() + "/" + path;
  }
  return path;
}

}  // namespace

bool Renderer::SetMaterial(std::string_view path) {
  auto asset = Resources::Load(path);
  // Casting a null asset also gives null, so one test catches both failures, and `asset` tells
  // them apart.
  auto found = std::dynamic_pointer_cast<const Material>(asset);
  if (!found) {
    std::string why = asset ? "the asset there is not a material"
                            : "no material could be loaded (" + Resources::lastError() + ")";
    std::string kept = material ? "\"" + material.path + "\"" : "the default look";
    Log::Error("renderer of object \"" + PathOf(gameObject()) + "\": material \"" +
               std::string(path) + "\": " + why + "; it keeps " + kept);
    return false;
  }
  SetMaterial(std::move(found));
  return true;
}

void Renderer::SetMaterial(std::shared_ptr<const Material> asset) {
  if (asset) {
    // The path is copied before the move below empties `asset`.
    material.path = asset->path;
  } else {
    material.path.clear();
  }
  material.asset = std::move(asset);
}

std::string_view Renderer::materialPath() const {
  // The view points into material.path, so it must not be kept across a material change.
  return material ? std::string_view(material.path) : std::string_view();
}

}  // namespace engine
