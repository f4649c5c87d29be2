#include "engine/fx/EffectBank.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/assets/ContentFile.h"
#include "engine/assets/DidYouMean.h"
#include "engine/assets/Resources.h"

namespace engine {
namespace {

using Json = nlohmann::json;

// A bank is a few kilobytes; a megabyte is a file named by mistake.
constexpr long long kMaxBankBytes = 1024ll * 1024;
constexpr int kMaxEmitterCount = 256;

struct Reader {
  std::string& error;
  std::string where;

  bool Fail(const std::string& field, const std::string& why) {
    error = where + (field.empty() ? "" : "." + field) + ": " + why;
    return false;
  }
  bool Known(const Json& o, const std::vector<std::string_view>& keys) {
    for (auto it = o.begin(); it != o.end(); ++it) {
      if (std::find(keys.begin(), keys.end(), it.key()) == keys.end()) {
        return Fail(it.key(), "unknown field" + DidYouMean(it.key(), keys));
      }
    }
    return true;
  }
  bool Number(const Json& o, const char* key, float& out, float min, float max) {
    auto it = o.find(key);
    if (it == o.end()) return true;
    if (!it->is_number()) return Fail(key, "not a number");
    const double v = it->get<double>();
    if (!std::isfinite(v) || v < min || v > max) {
      char range[64];
      std::snprintf(range, sizeof range, "out of range %g..%g", min, max);
      return Fail(key, range);
    }
    out = static_cast<float>(v);
    return true;
  }
  bool Count(const Json& o, const char* key, int& out) {
    auto it = o.find(key);
    if (it == o.end()) return true;
    if (!it->is_number_integer() || it->get<long long>() < 0 ||
        it->get<long long>() > kMaxEmitterCount) {
      return Fail(key, "not a whole number 0.." + std::to_string(kMaxEmitterCount));
    }
    out = static_cast<int>(it->get<long long>());
    return true;
  }
  bool Floats(const Json& v, const char* key, float* out, size_t min, size_t max) {
    if (!v.is_array() || v.size() < min || v.size() > max) {
      return Fail(key, "not a list of " + std::to_string(min) +
                           (min == max ? "" : " to " + std::to_string(max)) + " numbers");
    }
    for (size_t i = 0; i < v.size(); ++i) {
      if (!v[i].is_number() || !std::isfinite(v[i].get<double>()) ||
          std::fabs(v[i].get<double>()) > 1e6) {
        return Fail(key, "element " + std::to_string(i) + " is not a sensible number");
      }
      out[i] = static_cast<float>(v[i].get<double>());
    }
    return true;
  }
  bool Vector(const Json& o, const char* key, Vec3& out) {
    auto it = o.find(key);
    if (it == o.end()) return true;
    float f[3] = {0, 0, 0};
    if (!Floats(*it, key, f, 3, 3)) return false;
    out = {f[0], f[1], f[2]};
    return true;
  }
  bool Colors(const Json& o, std::vector<Color>& out) {
    auto it = o.find("colors");
    if (it == o.end()) return true;
    if (!it->is_array() || it->empty() || it->size() > 16) {
      return Fail("colors", "not a list of 1 to 16 colours");
    }
    out.clear();
    for (const Json& c : *it) {
      float f[4] = {1, 1, 1, 1};
      if (!Floats(c, "colors", f, 3, 4)) return false;
      for (float x : f) {
        if (x < 0 || x > 1) return Fail("colors", "a channel outside 0..1");
      }
      out.push_back({f[0], f[1], f[2], f[3]});
    }
    return true;
  }
  template <typename E>
  bool Choice(const Json& o, const char* key, E& out,
              std::initializer_list<std::pair<const char*, E>> choices) {
    auto it = o.find(key);
    if (it == o.end()) return true;
    std::string names;
    for (const auto& [name, value] : choices) {
      if (it->is_string() && *it == name) {
        out = value;
        return true;
      }
      names += std::string(names.empty() ? "" : ", ") + name;
    }
    return Fail(key, "not one of " + names);
  }

  bool Name(const Json& o, const char* key, std::string& out) {
    auto it = o.find(key);
    if (it == o.end()) return true;
    if (!it->is_string() || it->get<std::string>().empty() || it->get<std::string>().size() > 64) {
      return Fail(key, "not a name");
    }
    out = it->get<std::string>();
    return true;
  }

  bool Emitter(const Json& o, EmitterSettings& e) {
    if (!o.is_object()) return Fail("", "not an object");
    if (!Known(o, {"count",   "space",       "shape",     "lifetime", "lifetimeSpread",
                   "speed",   "speedSpread", "direction", "spread",   "offset",
                   "area",    "at",          "gravity",   "drag",     "size",
                   "sizeEnd", "spin",        "fade",      "colors",   "to"})) {
      return false;
    }
    if (!Count(o, "count", e.count) ||
        !Choice(o, "space", e.space,
                {{"world", ParticleSpace::World}, {"screen", ParticleSpace::Screen}}) ||
        !Name(o, "shape", e.shape) || !Number(o, "lifetime", e.lifetime, 0.01f, 30.0f) ||
        !Number(o, "lifetimeSpread", e.lifetimeSpread, 0.0f, 30.0f) ||
        !Number(o, "speed", e.speed, 0.0f, 10000.0f) ||
        !Number(o, "speedSpread", e.speedSpread, 0.0f, 10000.0f) ||
        !Vector(o, "direction", e.direction) || !Number(o, "spread", e.spread, 0.0f, 180.0f) ||
        !Vector(o, "offset", e.offset) || !Vector(o, "area", e.area) ||
        !Number(o, "gravity", e.gravity, -10000.0f, 10000.0f) ||
        !Number(o, "drag", e.drag, 0.0f, 100.0f) || !Number(o, "size", e.size, 0.0f, 1000.0f) ||
        !Number(o, "sizeEnd", e.sizeEnd, 0.0f, 1000.0f) ||
        !Number(o, "spin", e.spin, 0.0f, 100000.0f) || !Number(o, "fade", e.fade, 0.0f, 1.0f) ||
        !Colors(o, e.colors)) {
      return false;
    }
    if (e.lifetimeSpread >= e.lifetime) {
      return Fail("lifetimeSpread", "not below the lifetime (a particle would never live)");
    }
    if (e.direction.SqrLength() < 1e-6f) return Fail("direction", "has no length");
    e.direction = e.direction.Normalized();
    if (auto it = o.find("at"); it != o.end()) {
      float f[2] = {0, 0};
      if (!Floats(*it, "at", f, 2, 2)) return false;
      e.screenAt = {f[0], f[1]};
      e.hasScreenAt = true;
    }
    if (auto it = o.find("to"); it != o.end()) {
      if (!it->is_string() || it->get<std::string>().empty()) {
        return Fail("to", "not the name of an anchor");
      }
      e.to = it->get<std::string>();
    }
    if (e.space == ParticleSpace::World && (e.hasScreenAt || !e.to.empty())) {
      return Fail(e.hasScreenAt ? "at" : "to", "only for \"space\": \"screen\"");
    }
    return true;
  }

  bool Effect(const Json& o, EffectSettings& fx) {
    if (!o.is_object()) return Fail("", "not an object");
    auto name = o.find("name");
    if (name == o.end() || !name->is_string() || name->get<std::string>().empty()) {
      return Fail("name", "missing or not a string");
    }
    fx.name = name->get<std::string>();
    where += "[\"" + fx.name + "\"]";
    if (!Known(o, {"name", "emitters", "shake", "shakeTime", "squash", "squashTime"}) ||
        !Number(o, "shake", fx.shake, 0.0f, 5.0f) ||
        !Number(o, "shakeTime", fx.shakeTime, 0.01f, 5.0f) ||
        !Number(o, "squash", fx.squash, -0.9f, 2.0f) ||
        !Number(o, "squashTime", fx.squashTime, 0.01f, 5.0f)) {
      return false;
    }
    auto list = o.find("emitters");
    if (list == o.end()) return true;
    if (!list->is_array() || list->size() > 16) {
      return Fail("emitters", "not a list of at most 16");
    }
    const std::string at = where;
    for (size_t i = 0; i < list->size(); ++i) {
      where = at + ".emitters[" + std::to_string(i) + "]";
      if (!Emitter((*list)[i], fx.emitters.emplace_back())) return false;
    }
    where = at;
    return true;
  }
};

}  // namespace

bool EffectBank::Parse(std::string_view json, std::string& error) {
  effects_.clear();
  Json doc = Json::parse(json.begin(), json.end(), nullptr, false);
  Reader r{error, "effects"};
  bool ok = true;
  if (doc.is_discarded()) {
    error = "not JSON";
    ok = false;
  } else if (!doc.is_object() || !doc.contains("effects") || !doc["effects"].is_array()) {
    error = "expected {\"effects\": [...]}";
    ok = false;
  } else if (!r.Known(doc, {"effects"})) {
    ok = false;
  }
  if (ok) {
    const Json& list = doc["effects"];
    for (size_t i = 0; ok && i < list.size(); ++i) {
      r.where = "effects[" + std::to_string(i) + "]";
      ok = r.Effect(list[i], effects_.emplace_back());
      for (size_t j = 0; ok && j + 1 < effects_.size(); ++j) {
        if (effects_[j].name == effects_.back().name) ok = r.Fail("name", "named twice");
      }
    }
  }
  if (!ok) effects_.clear();
  return ok;
}

bool EffectBank::Load(std::string_view path, std::string& error) {
  effects_.clear();
  if (!Resources::IsResourcePath(path)) {
    error = std::string(path) + ": not a resource path";
    return false;
  }
  const std::string file = Resources::FileOf(path);
  std::string text;
  if (!ReadContentFile(file, text, error, nullptr, kMaxBankBytes)) return false;
  if (Parse(text, error)) return true;
  error = file + ": " + error;
  return false;
}

const EffectSettings* EffectBank::Find(std::string_view name) const {
  for (const EffectSettings& fx : effects_) {
    if (fx.name == name) return &fx;
  }
  return nullptr;
}

}  // namespace engine
