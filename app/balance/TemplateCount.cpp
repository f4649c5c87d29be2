#include "app/balance/TemplateCount.h"

#include <nlohmann/json.hpp>
#include <vector>

#include "app/AssetFolder.h"
#include "engine/assets/ContentReader.h"
#include "engine/assets/Resources.h"

namespace {

// The first MainClient component anywhere in the scene's tree.
int MaxLevelIn(const nlohmann::json& node) {
  if (node.is_object()) {
    auto type = node.find("type");
    if (type != node.end() && *type == "MainClient") {
      auto max = node.find("maxLevel");
      // The component's own default when the scene leaves it out.
      return max != node.end() && max->is_number_integer() ? max->get<int>() : 1;
    }
  }
  if (node.is_structured()) {
    for (const nlohmann::json& child : node) {
      if (int found = MaxLevelIn(child)) return found;
    }
  }
  return 0;
}

}  // namespace

int LevelTemplateCount() {
  std::vector<std::string> searched;
  engine::Resources::SetRoot(FindAssetFolder(searched));
  const engine::ContentDocument doc =
      engine::ReadContentDocument(engine::Resources::FileOf("Scenes/Main"));
  return doc.ok() ? MaxLevelIn(doc.value()) : 0;
}
