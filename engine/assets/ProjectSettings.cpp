/*
 * Turns a JSON text of layers, tags and collision pairs into definitions for the whole process.
 * Get goes through Load, which picks the file under the assets root, ReadFile, which fetches its
 * text, and Apply, which checks and uses it. Layer and tag names go straight into Layers; just the
 * collision pairs are kept in the settings object. Failures travel up as false with a message, and
 * Load logs them instead of stopping the program.
 */
#include "engine/assets/ProjectSettings.h"

#include <mutex>

#include <nlohmann/json.hpp>

#include "engine/assets/ContentFile.h"
#include "engine/assets/ContentReader.h"
#include "engine/assets/DidYouMean.h"
#include "engine/assets/Resources.h"
#include "engine/scene/Layers.h"
#include "engine/trace/Log.h"

namespace engine {

bool ProjectSettings::Apply(const std::string& text, const std::string& sourceName,
                            ProjectSettings& out, std::string& error) {
  using nlohmann::json;
  // The document stays in a local because j and the member pointers below refer into it.
  const ContentDocument doc = ParseContentDocument(text, sourceName);
  if (!doc.ok()) {
    error = doc.error;
    return false;
  }
  const ContentPlace top;
  try {
    const json& j = ContentObject(doc.value(), top);
    RefuseUnknownFields(j, top, {"layers", "tags", "layerCollisions"});
    if (const json* layers = ContentMember(j, "layers")) {
      const ContentPlace at = top.Field("layers");
      ContentObject(*layers, at);
      for (auto l = layers->begin(); l != layers->end(); ++l) {
        // The type test comes first so that get<int> runs on integers alone. {"Water": 4} defines
        // layer 4 as "Water"; 4.0 or "4" is refused, as is a number that Define turns down.
        if (!l->is_number_integer() || !Layers::Define(l->get<int>(), l.key())) {
          RefuseContent(at.Field(l.key()), "expected a layer number 0..31, found " + l->dump());
        }
      }
    }
    if (const json* tags = ContentMember(j, "tags")) {
      const ContentPlace at = top.Field("tags");
      ContentList(*tags, at);
      for (size_t i = 0; i < tags->size(); ++i) {
        Layers::DefineTag(ContentString((*tags)[i], at.Element(i)));
      }
    }
    // Pairs name layers, so they are resolved after the "layers" member has been handled, whatever
    // the order of members in the text.
    if (const json* pairs = ContentMember(j, "layerCollisions")) {
      const ContentPlace at = top.Field("layerCollisions");
      ContentList(*pairs, at);
      for (size_t i = 0; i < pairs->size(); ++i) {
        const json& p = (*pairs)[i];
        if (!p.is_array() || p.size() != 3 || !p[0].is_string() || !p[1].is_string() ||
            !p[2].is_boolean()) {
          RefuseContent(at.Element(i), ExpectedProblem("[layer, layer, true or false]", p));
        }
        int a = Layers::NameToLayer(p[0].get<std::string>());
        int b = Layers::NameToLayer(p[1].get<std::string>());
        if (a < 0 || b < 0) {
          // The first unknown name is reported. If only the second of ["Player", "Wal", false] is
          // unknown, a is valid, so index 1 selects "Wal" for both the message and its place.
          const std::string& name = p[a < 0 ? 0 : 1].get<std::string>();
          RefuseContent(at.Element(i).Element(a < 0 ? 0 : 1),
                        "unknown layer \"" + name + "\"" + DidYouMean(name, Layers::LayerNames()));
        }
        out.layerCollisions.push_back({a, b, p[2].get<bool>()});
      }
    }
  } catch (const ContentFault& fault) {
    error = ContentMessage(sourceName, ContentPlace(), fault.message);
    return false;
  }
  return true;
}

const ProjectSettings& ProjectSettings::Get() {
  // Read once per process, whichever run asks first; runs on other threads wait for it.
  static ProjectSettings settings;
  static std::once_flag loaded;
  // A failed read also uses up the flag, since Load logs and returns normally, so the file is not
  // tried again.
  std::call_once(loaded, [] { Load(settings); });
  return settings;
}

bool ProjectSettings::ReadFile(const std::string& file, ProjectSettings& out, std::string& error,
                               bool* missing) {
  std::string text;
  if (!ReadContentFile(file, text, error, missing)) return false;
  return Apply(text, file, out, error);
}

void ProjectSettings::Load(ProjectSettings& settings) {
  std::string file = Resources::Root() + "/ProjectSettings.json";
  std::string error;
  bool missing = false;
  if (ReadFile(file, settings, error, &missing)) return;
  if (missing)
    Log::Warn("no project settings at " + file + "; using the engine's layers and tags");
  else
    Log::Error(error + "; using the engine's layers and tags");
}

}  // namespace engine
