#include "engine/assets/ProjectSettings.h"

#include <mutex>

#include <nlohmann/json.hpp>

#include "engine/assets/ContentFile.h"
#include "engine/assets/Resources.h"
#include "engine/scene/Layers.h"
#include "engine/trace/Log.h"

namespace engine {

bool ProjectSettings::Apply(const std::string& text, const std::string& sourceName,
                            ProjectSettings& out, std::string& error) {
  using nlohmann::json;
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = sourceName + ": not a JSON object";
    return false;
  }
  if (auto it = j.find("layers"); it != j.end()) {
    if (!it->is_object()) {
      error = sourceName + ": field \"layers\": expected an object of name: number";
      return false;
    }
    for (auto l = it->begin(); l != it->end(); ++l) {
      if (!l->is_number_integer() || !Layers::Define(l->get<int>(), l.key())) {
        error = sourceName + ": field \"layers\": layer \"" + l.key() + "\" needs a number 0..31";
        return false;
      }
    }
  }
  if (auto it = j.find("tags"); it != j.end()) {
    if (!it->is_array()) {
      error = sourceName + ": field \"tags\": expected a list of names";
      return false;
    }
    for (const auto& t : *it) {
      if (!t.is_string()) {
        error = sourceName + ": field \"tags\": expected a list of names";
        return false;
      }
      Layers::DefineTag(t.get<std::string>());
    }
  }
  if (auto it = j.find("layerCollisions"); it != j.end()) {
    if (!it->is_array()) {
      error = sourceName + ": field \"layerCollisions\": expected a list of [layer, layer, bool]";
      return false;
    }
    for (const auto& p : *it) {
      if (!p.is_array() || p.size() != 3 || !p[0].is_string() || !p[1].is_string() ||
          !p[2].is_boolean()) {
        error = sourceName + ": field \"layerCollisions\": expected [layer, layer, bool]";
        return false;
      }
      int a = Layers::NameToLayer(p[0].get<std::string>());
      int b = Layers::NameToLayer(p[1].get<std::string>());
      if (a < 0 || b < 0) {
        error = sourceName + ": field \"layerCollisions\": unknown layer in " + p.dump();
        return false;
      }
      out.layerCollisions.push_back({a, b, p[2].get<bool>()});
    }
  }
  return true;
}

const ProjectSettings& ProjectSettings::Get() {
  // Read once per process, whichever run asks first; runs on other threads wait for it.
  static ProjectSettings settings;
  static std::once_flag loaded;
  std::call_once(loaded, [] { Load(settings); });
  return settings;
}

void ProjectSettings::Load(ProjectSettings& settings) {
  std::string file = Resources::Root() + "/ProjectSettings.json";
  std::string text, error;
  bool missing = false;
  if (!ReadContentFile(file, text, error, &missing)) {
    if (missing)
      Log::Warn("no project settings at " + file + "; using the engine's layers and tags");
    else
      Log::Error(error + "; using the engine's layers and tags");
    return;
  }
  if (!Apply(text, file, settings, error)) Log::Error(error);
}

}  // namespace engine
