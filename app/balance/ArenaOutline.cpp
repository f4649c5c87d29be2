/*
 * Reads a level template's JSON and reduces its direct children to rectangles on the ground,
 * widening the outline's bounds with each one it keeps. Component supplies the numbers and falls
 * back to a default where the JSON has none. A document that does not load, or has no list of
 * children, gives an outline without boxes.
 */
#include "app/balance/ArenaOutline.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "app/AssetFolder.h"
#include "engine/assets/ContentReader.h"
#include "engine/assets/Resources.h"

namespace {

double Component(const nlohmann::json& node, const char* key, size_t i, double otherwise) {
  auto it = node.find(key);
  if (it == node.end() || !it->is_array() || it->size() <= i || !(*it)[i].is_number()) {
    return otherwise;
  }
  return (*it)[i].get<double>();
}

}  // namespace

ArenaOutline LoadArenaOutline(int templateNumber) {
  ArenaOutline outline;
  std::vector<std::string> searched;
  engine::Resources::SetRoot(FindAssetFolder(searched));
  // A template that does not load draws nothing: the match on it has said why.
  const engine::ContentDocument doc = engine::ReadContentDocument(
      engine::Resources::FileOf("Level/Level_" + std::to_string(templateNumber)));
  if (!doc.ok()) return outline;
  const nlohmann::json& level = doc.value();
  auto children = level.is_object() ? level.find("children") : level.end();
  if (!level.is_object() || children == level.end() || !children->is_array()) return outline;
  bool first = true;
  for (const nlohmann::json& child : *children) {
    if (!child.is_object()) continue;
    const std::string name = child.value("name", std::string());
    const auto tagIt = child.find("tag");
    const std::string tag =
        tagIt != child.end() && tagIt->is_string() ? tagIt->get<std::string>() : "";
    ArenaOutline::Box box;
    // The name is tested before the tag, so a child named "Floor" is floor whatever its tag.
    if (name == "Floor") {
      box.kind = ArenaOutline::Box::Kind::Floor;
    } else if (tag == "wall" || tag == "owall") {
      box.kind = ArenaOutline::Box::Kind::Wall;
    } else if (tag == "obstacle") {
      box.kind = ArenaOutline::Box::Kind::Obstacle;
    } else {
      continue;
    }
    box.x = Component(child, "position", 0, 0);
    box.z = Component(child, "position", 2, 0);
    // A mirrored object has a negative scale: -4 is still a width of 4.
    box.width = std::abs(Component(child, "scale", 0, 1));
    box.depth = std::abs(Component(child, "scale", 2, 1));
    box.yaw = Component(child, "rotation", 1, 0);
    // The corners, turned by the yaw, bound the outline.
    const double a = box.yaw * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
    for (double u : {-0.5, 0.5}) {
      for (double v : {-0.5, 0.5}) {
        // At yaw 90, c is 0 and s is 1: a 4 by 2 box at the origin has its u = v = 0.5 corner at x
        // = 1, z = -2, so it spans 2 in x and 4 in z.
        const double cx = box.x + u * box.width * c + v * box.depth * s;
        const double cz = box.z - u * box.width * s + v * box.depth * c;
        // The first corner replaces the default zeros; otherwise an arena away from the origin
        // would have bounds stretched to reach it.
        outline.minX = first ? cx : std::min(outline.minX, cx);
        outline.maxX = first ? cx : std::max(outline.maxX, cx);
        outline.minZ = first ? cz : std::min(outline.minZ, cz);
        outline.maxZ = first ? cz : std::max(outline.maxZ, cz);
        first = false;
      }
    }
    outline.boxes.push_back(box);
  }
  return outline;
}
