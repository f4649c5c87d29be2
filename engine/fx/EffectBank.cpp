/*
 * Turns a JSON text or content file into a checked list of effect settings, refusing the whole
 * bank at the first fault. Control runs from Parse or Load through Read, ReadEffects and Effect to
 * Emitter, with small helpers that each take one kind of field. Fields are written straight over
 * the defaults of the settings structs, so an optional key left out keeps its default. A refusal
 * leaves the nested calls as a ContentFault, which Read turns into the error text and an empty
 * bank.
 */
#include "engine/fx/EffectBank.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/assets/ContentReader.h"
#include "engine/assets/Resources.h"

namespace engine {
namespace {

using Json = nlohmann::json;

// A bank is a few kilobytes; a megabyte is a file named by mistake.
constexpr long long kMaxBankBytes = 1024ll * 1024;
// Four emitters at this limit fill ParticlePool's 1024 slots; beyond that, new particles replace
// live ones.
constexpr int kMaxEmitterCount = 256;

using Place = ContentPlace;

// Without the key, `out` keeps the value it came with, which is the default from the settings
// struct. The other optional field helpers follow the same rule.
void Number(const Json& o, const Place& at, const char* key, float& out, float min, float max) {
  if (const Json* v = ContentMember(o, key)) {
    out = static_cast<float>(ContentNumber(*v, at.Field(key), FieldLimit::Between(min, max)));
  }
}

// `min` to `max` numbers of sensible size.
void Floats(const Json& v, const Place& at, float* out, size_t min, size_t max) {
  // The size is checked before the loop because `out` has room for just `max` floats. The code
  // here counts on RefuseContent not returning.
  if (!v.is_array() || v.size() < min || v.size() > max) {
    RefuseContent(at,
                  ExpectedProblem("a list of " + std::to_string(min) +
                                      (min == max ? "" : " to " + std::to_string(max)) + " numbers",
                                  v));
  }
  for (size_t i = 0; i < v.size(); ++i) {
    out[i] = static_cast<float>(ContentNumber(v[i], at.Element(i), FieldLimit::Between(-1e6, 1e6)));
  }
}

void Vector(const Json& o, const Place& at, const char* key, Vec3& out) {
  if (const Json* v = ContentMember(o, key)) {
    // Read into a local array first, so `out` changes only once all three numbers have passed.
    float f[3] = {0, 0, 0};
    Floats(*v, at.Field(key), f, 3, 3);
    out = {f[0], f[1], f[2]};
  }
}

void Colors(const Json& o, const Place& where, std::vector<Color>& out) {
  const Json* list = ContentMember(o, "colors");
  if (!list) return;
  const Place at = where.Field("colors");
  // An empty list is refused because ParticlePool::Emit picks from `colors` without checking that
  // there is one.
  if (!list->is_array() || list->empty() || list->size() > 16) {
    RefuseContent(at, ExpectedProblem("a list of 1 to 16 colours", *list));
  }
  // A given list replaces the default white instead of adding to it.
  out.clear();
  for (size_t i = 0; i < list->size(); ++i) {
    // Alpha starts at 1, so a colour of three channels is opaque: [1, 0.8, 0.2] becomes (1, 0.8,
    // 0.2, 1).
    float f[4] = {1, 1, 1, 1};
    Floats((*list)[i], at.Element(i), f, 3, 4);
    // Floats lets through numbers up to a million either way, so the channel range is checked
    // here, and only for the channels given.
    for (size_t c = 0; c < (*list)[i].size(); ++c) {
      if (f[c] < 0 || f[c] > 1) RefuseContent(at.Element(i).Element(c), "a channel outside 0..1");
    }
    out.push_back({f[0], f[1], f[2], f[3]});
  }
}

// Looks for an exact match among the names and writes its value. The names passed over are
// collected on the way, so that a failed search can list them all, as in "world, screen".
template <typename E>
void Choice(const Json& o, const Place& where, const char* key, E& out,
            std::initializer_list<std::pair<const char*, E>> choices) {
  const Json* v = ContentMember(o, key);
  if (!v) return;
  std::string names;
  for (const auto& [name, value] : choices) {
    if (v->is_string() && *v == name) {
      out = value;
      return;
    }
    names += std::string(names.empty() ? "" : ", ") + name;
  }
  RefuseContent(where.Field(key), ExpectedProblem("one of " + names, *v));
}

// A string of 1 to 64 characters.
void Name(const Json& o, const Place& where, const char* key, std::string& out) {
  const Json* v = ContentMember(o, key);
  if (!v) return;
  const std::string name = ContentString(*v, where.Field(key));
  if (name.empty() || name.size() > 64)
    RefuseContent(where.Field(key), "not a name (1 to 64 characters)");
  out = name;
}

// Fills one emitter in two passes: first each field within its own range, then the rules that tie
// fields together. The second kind must come last, since they judge the final values, defaults
// included.
void Emitter(const Json& o, const Place& at, EmitterSettings& e) {
  ContentObject(o, at);
  RefuseUnknownFields(o, at, {"count",   "space",       "shape",     "lifetime", "lifetimeSpread",
                              "speed",   "speedSpread", "direction", "spread",   "offset",
                              "area",    "at",          "gravity",   "drag",     "size",
                              "sizeEnd", "spin",        "fade",      "colors",   "to"});
  // Zero is allowed and makes an emitter that sprays nothing.
  if (const Json* count = ContentMember(o, "count")) {
    e.count = static_cast<int>(ContentWhole(*count, at.Field("count"), 0, kMaxEmitterCount));
  }
  Choice(o, at, "space", e.space,
         {{"world", ParticleSpace::World}, {"screen", ParticleSpace::Screen}});
  Name(o, at, "shape", e.shape);
  Number(o, at, "lifetime", e.lifetime, 0.01f, 30.0f);
  Number(o, at, "lifetimeSpread", e.lifetimeSpread, 0.0f, 30.0f);
  Number(o, at, "speed", e.speed, 0.0f, 10000.0f);
  Number(o, at, "speedSpread", e.speedSpread, 0.0f, 10000.0f);
  Vector(o, at, "direction", e.direction);
  Number(o, at, "spread", e.spread, 0.0f, 180.0f);
  Vector(o, at, "offset", e.offset);
  Vector(o, at, "area", e.area);
  Number(o, at, "gravity", e.gravity, -10000.0f, 10000.0f);
  Number(o, at, "drag", e.drag, 0.0f, 100.0f);
  Number(o, at, "size", e.size, 0.0f, 1000.0f);
  Number(o, at, "sizeEnd", e.sizeEnd, 0.0f, 1000.0f);
  Number(o, at, "spin", e.spin, 0.0f, 100000.0f);
  Number(o, at, "fade", e.fade, 0.0f, 1.0f);
  Colors(o, at, e.colors);
  // A life is drawn from lifetime minus spread to lifetime plus spread, so 0.6 and 0.2 give 0.4 to
  // 0.8 seconds. The strict limit keeps it above zero, which Particle divides by. The default
  // spread counts too: a lifetime of 0.1 with no spread given is refused, because 0.2 is not below
  // it.
  if (e.lifetimeSpread >= e.lifetime) {
    RefuseContent(at.Field("lifetimeSpread"),
                  "not below the lifetime (a particle would never live)");
  }
  // The squared length is compared, so anything shorter than 0.001 is refused before the division
  // by its length. ParticlePool::InCone needs a unit axis, hence the normalizing.
  if (e.direction.SqrLength() < 1e-6f) RefuseContent(at.Field("direction"), "has no length");
  e.direction = e.direction.Normalized();
  if (const Json* screenAt = ContentMember(o, "at")) {
    float f[2] = {0, 0};
    Floats(*screenAt, at.Field("at"), f, 2, 2);
    e.screenAt = {f[0], f[1]};
    // A flag is needed because (0, 0) is itself a valid place, the bottom-left corner.
    e.hasScreenAt = true;
  }
  if (const Json* to = ContentMember(o, "to")) {
    e.to = ContentString(*to, at.Field("to"));
    if (e.to.empty()) RefuseContent(at.Field("to"), "not the name of an anchor");
  }
  // World is the default space, so an emitter that gives "at" or "to" without "space" is refused
  // as well. When both are given, "at" is the one named in the error.
  if (e.space == ParticleSpace::World && (e.hasScreenAt || !e.to.empty())) {
    RefuseContent(at.Field(e.hasScreenAt ? "at" : "to"), "only for \"space\": \"screen\"");
  }
}

// Fills one effect in place. Only the name is required: an effect without emitters can still shake
// the view or squash the figure.
void Effect(const Json& o, const Place& at, EffectSettings& fx) {
  ContentObject(o, at);
  RefuseUnknownFields(o, at, {"name", "emitters", "shake", "shakeTime", "squash", "squashTime"});
  fx.name = ContentString(RequiredMember(o, at, "name"), at.Field("name"));
  if (fx.name.empty()) RefuseContent(at.Field("name"), "empty");
  Number(o, at, "shake", fx.shake, 0.0f, 5.0f);
  Number(o, at, "shakeTime", fx.shakeTime, 0.01f, 5.0f);
  // The lower limit keeps the drawn height positive: at -0.9 the figure starts at a tenth of its
  // height.
  Number(o, at, "squash", fx.squash, -0.9f, 2.0f);
  Number(o, at, "squashTime", fx.squashTime, 0.01f, 5.0f);
  const Json* list = ContentMember(o, "emitters");
  if (!list) return;
  const Place listAt = at.Field("emitters");
  if (!list->is_array() || list->size() > 16) {
    RefuseContent(listAt, ExpectedProblem("a list of at most 16", *list));
  }
  for (size_t i = 0; i < list->size(); ++i) {
    // The emitter is built inside the list and filled through the reference. That holds because
    // nothing else grows the list until Emitter returns.
    Emitter((*list)[i], listAt.Element(i), fx.emitters.emplace_back());
  }
}

void ReadEffects(const Json& doc, std::vector<EffectSettings>& effects) {
  const Place top;
  ContentObject(doc, top);
  RefuseUnknownFields(doc, top, {"effects"});
  const Place listAt = top.Field("effects");
  const Json& list = ContentList(RequiredMember(doc, top, "effects"), listAt);
  for (size_t i = 0; i < list.size(); ++i) {
    Effect(list[i], listAt.Element(i), effects.emplace_back());
    // Compares the new name with those before it. Find returns the first match, so a second effect
    // of the same name could never be played.
    for (size_t j = 0; j + 1 < effects.size(); ++j) {
      if (effects[j].name == effects.back().name) {
        RefuseContent(listAt.Element(i).Field("name"),
                      "\"" + effects.back().name + "\" named twice");
      }
    }
  }
}

// Common end of Parse and Load. The old effects go first, so a failed read never leaves an earlier
// bank in force.
bool Read(const ContentDocument& doc, std::string_view sourceName, std::string& error,
          std::vector<EffectSettings>& effects) {
  effects.clear();
  if (!doc.ok()) {
    error = doc.error;
    return false;
  }
  try {
    ReadEffects(doc.value(), effects);
    return true;
  } catch (const ContentFault& fault) {
    error = ContentMessage(sourceName, Place(), fault.message);
    // The effects read before the fault are dropped too, including the one half filled.
    effects.clear();
    return false;
  }
}

}  // namespace

bool EffectBank::Parse(std::string_view json, std::string& error, std::string_view sourceName) {
  return Read(ParseContentDocument(json, sourceName), sourceName, error, effects_);
}

bool EffectBank::Load(std::string_view path, std::string& error) {
  // Cleared here as well because the early return below never reaches Read.
  effects_.clear();
  if (!Resources::IsResourcePath(path)) {
    error = Resources::NotAResourcePath(path);
    return false;
  }
  const std::string file = Resources::FileOf(path);
  // The file name doubles as the source name, so errors point at the file read and not at the
  // resource path.
  return Read(ReadContentDocument(file, kMaxBankBytes), file, error, effects_);
}

// The match is exact. The pointer leads into `effects_`, so it must not be kept across another
// Parse or Load.
const EffectSettings* EffectBank::Find(std::string_view name) const {
  for (const EffectSettings& fx : effects_) {
    if (fx.name == name) return &fx;
  }
  return nullptr;
}

}  // namespace engine
