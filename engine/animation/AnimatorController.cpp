#include "engine/animation/AnimatorController.h"

#include <algorithm>
#include <initializer_list>
#include <mutex>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "engine/assets/ContentFile.h"
#include "engine/assets/DidYouMean.h"
#include "engine/assets/FieldCodec.h"
#include "engine/assets/JsonText.h"
#include "engine/assets/Resources.h"

namespace engine {

namespace {

using Json = nlohmann::json;

struct ParseFailure {
  std::string message;
};

// Field paths read like the file: states[2].events[0].time
[[noreturn]] void Fail(const std::string& path, const std::string& problem) {
  throw ParseFailure{path + ": " + problem};
}

const char* KindOf(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return "a boolean";
    case Json::value_t::string:
      return "a string";
    case Json::value_t::array:
      return "an array";
    case Json::value_t::object:
      return "an object";
    default:
      return "a number";
  }
}

void CheckKeys(const Json& obj, const std::string& path,
               std::initializer_list<const char*> allowed) {
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    bool known =
        std::any_of(allowed.begin(), allowed.end(), [&](const char* k) { return it.key() == k; });
    if (!known) {
      Fail(path + "." + it.key(),
           "unknown field" +
               DidYouMean(it.key(), std::vector<std::string_view>(allowed.begin(), allowed.end())));
    }
  }
}

const Json& Require(const Json& obj, const std::string& path, const char* key) {
  auto it = obj.find(key);
  if (it == obj.end()) Fail(path.empty() ? key : path + "." + key, "missing");
  return *it;
}

std::string Join(const std::string& path, const char* key) {
  return path.empty() ? key : path + "." + key;
}

std::string Index(const std::string& path, size_t i) {
  return path + "[" + std::to_string(i) + "]";
}

float AsFloat(const Json& j, const std::string& path) {
  if (!j.is_number()) Fail(path, std::string("expected a number, got ") + KindOf(j));
  if (!codec::FitsFloat(j.get<double>())) Fail(path, codec::FloatRangeError(j.get<double>()));
  return j.get<float>();
}

bool AsBool(const Json& j, const std::string& path) {
  if (!j.is_boolean()) Fail(path, std::string("expected a boolean, got ") + KindOf(j));
  return j.get<bool>();
}

std::string AsString(const Json& j, const std::string& path) {
  if (!j.is_string()) Fail(path, std::string("expected a string, got ") + KindOf(j));
  return j.get<std::string>();
}

const Json& AsArray(const Json& j, const std::string& path) {
  if (!j.is_array()) Fail(path, std::string("expected an array, got ") + KindOf(j));
  return j;
}

const Json& AsObject(const Json& j, const std::string& path) {
  if (!j.is_object()) Fail(path, std::string("expected an object, got ") + KindOf(j));
  return j;
}

float OptFloat(const Json& obj, const std::string& path, const char* key, float fallback) {
  auto it = obj.find(key);
  return it == obj.end() ? fallback : AsFloat(*it, Join(path, key));
}

int AxisOf(const Json& j, const std::string& path) {
  std::string a = AsString(j, path);
  if (a == "x") return 0;
  if (a == "y") return 1;
  if (a == "z") return 2;
  Fail(path, "expected \"x\", \"y\" or \"z\", got \"" + a + "\"");
}

}  // namespace

class AnimatorControllerParser {
 public:
  explicit AnimatorControllerParser(AnimatorController& c) : c_(c) {}

  void Read(const Json& root) {
    AsObject(root, "(top level)");
    CheckKeys(root, "", {"rig", "defaultState", "floats", "triggers", "states", "transitions"});
    std::string rig = AsString(Require(root, "", "rig"), "rig");
    c_.rig_ = Rig::Find(rig);
    if (!c_.rig_) Fail("rig", "unknown rig \"" + rig + "\"");

    if (auto it = root.find("floats"); it != root.end()) {
      for (auto f = AsObject(*it, "floats").begin(); f != it->end(); ++f) {
        c_.floats_.push_back({f.key(), AsFloat(f.value(), "floats." + f.key())});
      }
    }
    if (auto it = root.find("triggers"); it != root.end()) {
      const Json& list = AsArray(*it, "triggers");
      for (size_t i = 0; i < list.size(); ++i) {
        std::string name = AsString(list[i], Index("triggers", i));
        if (c_.FindTrigger(name) >= 0) Fail(Index("triggers", i), "duplicate \"" + name + "\"");
        c_.triggers_.push_back(std::move(name));
      }
      if (c_.triggers_.size() > AnimatorController::kMaxTriggers) {
        Fail("triggers", "more than " + std::to_string(AnimatorController::kMaxTriggers));
      }
    }

    const Json& states = AsArray(Require(root, "", "states"), "states");
    if (states.empty()) Fail("states", "no states");
    // Names first, so that cycle offsets and transitions can refer to any state.
    for (size_t i = 0; i < states.size(); ++i) {
      std::string path = Index("states", i);
      std::string name = AsString(Require(AsObject(states[i], path), path, "name"), path + ".name");
      if (name == "any") Fail(path + ".name", "\"any\" is reserved for transitions");
      if (c_.FindState(name) >= 0) Fail(path + ".name", "duplicate state \"" + name + "\"");
      c_.states_.emplace_back().name = std::move(name);
    }
    for (size_t i = 0; i < states.size(); ++i)
      ReadState(states[i], Index("states", i), c_.states_[i]);

    if (auto it = root.find("defaultState"); it != root.end()) {
      std::string name = AsString(*it, "defaultState");
      c_.defaultState_ = c_.FindState(name);
      if (c_.defaultState_ < 0) Fail("defaultState", "unknown state \"" + name + "\"");
    }
    if (auto it = root.find("transitions"); it != root.end()) {
      const Json& list = AsArray(*it, "transitions");
      for (size_t i = 0; i < list.size(); ++i) ReadTransition(list[i], Index("transitions", i), i);
    }
    BuildTriggerOrder();
  }

 private:
  void ReadState(const Json& j, const std::string& path, AnimatorState& s) {
    CheckKeys(j, path, {"name", "length", "loop", "speed", "cycleOffset", "events", "channels"});
    s.length = AsFloat(Require(j, path, "length"), path + ".length");
    if (!(s.length > 0.0f)) Fail(path + ".length", "must be greater than 0");
    if (auto it = j.find("loop"); it != j.end()) s.loop = AsBool(*it, path + ".loop");
    s.speed = OptFloat(j, path, "speed", 1.0f);
    if (s.speed < 0.0f) Fail(path + ".speed", "must not be negative");
    if (auto it = j.find("cycleOffset"); it != j.end()) {
      if (it->is_string()) {
        std::string name = it->get<std::string>();
        s.cycleOffsetParameter = c_.FindFloat(name);
        if (s.cycleOffsetParameter < 0) {
          Fail(path + ".cycleOffset", "unknown float \"" + name + "\"");
        }
      } else {
        s.cycleOffset = AsFloat(*it, path + ".cycleOffset");
      }
    }
    if (auto it = j.find("events"); it != j.end()) {
      const Json& list = AsArray(*it, path + ".events");
      for (size_t i = 0; i < list.size(); ++i) {
        std::string ep = Index(path + ".events", i);
        const Json& e = AsObject(list[i], ep);
        CheckKeys(e, ep, {"name", "time", "normalizedTime"});
        ClipEvent ev;
        ev.name = AsString(Require(e, ep, "name"), ep + ".name");
        bool hasTime = e.contains("time"), hasNorm = e.contains("normalizedTime");
        if (hasTime == hasNorm) Fail(ep, "give exactly one of time or normalizedTime");
        if (hasTime) {
          ev.time = AsFloat(e["time"], ep + ".time");
          if (ev.time < 0.0f || ev.time > s.length) Fail(ep + ".time", "outside the clip");
        } else {
          float n = AsFloat(e["normalizedTime"], ep + ".normalizedTime");
          if (n < 0.0f || n > 1.0f) Fail(ep + ".normalizedTime", "outside 0..1");
          ev.time = n * s.length;
        }
        s.events.push_back(std::move(ev));
      }
      std::stable_sort(s.events.begin(), s.events.end(),
                       [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
    }
    if (auto it = j.find("channels"); it != j.end()) {
      const Json& list = AsArray(*it, path + ".channels");
      for (size_t i = 0; i < list.size(); ++i) {
        s.channels.push_back(ReadChannel(list[i], Index(path + ".channels", i)));
      }
    }
  }

  ClipChannel ReadChannel(const Json& j, const std::string& path) {
    AsObject(j, path);
    CheckKeys(j, path, {"joint", "rotate", "move", "sine", "keys"});
    ClipChannel c;
    std::string joint = AsString(Require(j, path, "joint"), path + ".joint");
    c.joint = c_.rig_->IndexOf(joint);
    if (c.joint < 0) {
      Fail(path + ".joint", "no joint \"" + joint + "\" in rig " + std::string(c_.rig_->name));
    }
    bool rotate = j.contains("rotate"), move = j.contains("move");
    if (rotate == move) Fail(path, "give exactly one of rotate or move");
    c.target = rotate ? ClipChannel::Target::Rotate : ClipChannel::Target::Move;
    c.axis = rotate ? AxisOf(j["rotate"], path + ".rotate") : AxisOf(j["move"], path + ".move");
    bool sine = j.contains("sine"), keys = j.contains("keys");
    if (sine == keys) Fail(path, "give exactly one of sine or keys");
    if (sine) {
      std::string sp = path + ".sine";
      const Json& w = AsObject(j["sine"], sp);
      CheckKeys(w, sp, {"amplitude", "cycles", "phase", "bias"});
      c.shape = ClipChannel::Shape::Sine;
      c.amplitude = OptFloat(w, sp, "amplitude", 0.0f);
      c.cycles = OptFloat(w, sp, "cycles", 1.0f);
      c.phase = OptFloat(w, sp, "phase", 0.0f);
      c.bias = OptFloat(w, sp, "bias", 0.0f);
    } else {
      std::string kp = path + ".keys";
      const Json& list = AsArray(j["keys"], kp);
      if (list.empty()) Fail(kp, "no keys");
      c.shape = ClipChannel::Shape::Keys;
      for (size_t i = 0; i < list.size(); ++i) {
        std::string ip = Index(kp, i);
        if (!list[i].is_array() || list[i].size() != 2) Fail(ip, "expected [time, value]");
        Vec2 k{AsFloat(list[i][0], ip + "[0]"), AsFloat(list[i][1], ip + "[1]")};
        if (k.x < 0.0f || k.x > 1.0f) Fail(ip + "[0]", "outside 0..1");
        if (!c.keys.empty() && k.x < c.keys.back().x)
          Fail(ip + "[0]", "earlier than the key before");
        c.keys.push_back(k);
      }
    }
    return c;
  }

  int StateRef(const Json& j, const std::string& path) {
    std::string name = AsString(j, path);
    int s = c_.FindState(name);
    if (s < 0) Fail(path, "unknown state \"" + name + "\"");
    return s;
  }

  void ReadTransition(const Json& j, const std::string& path, size_t index) {
    AsObject(j, path);
    CheckKeys(j, path, {"from", "to", "trigger", "exitTime", "duration", "canTransitionToSelf"});
    AnimatorTransition t;
    const Json& from = Require(j, path, "from");
    if (from.is_string() && from.get<std::string>() == "any") {
      t.fromAny = true;
    } else if (from.is_array()) {
      for (size_t i = 0; i < from.size(); ++i)
        t.from.push_back(StateRef(from[i], Index(path + ".from", i)));
      if (t.from.empty()) Fail(path + ".from", "no states");
    } else {
      Fail(path + ".from", "expected \"any\" or an array of state names");
    }
    t.to = StateRef(Require(j, path, "to"), path + ".to");
    bool trig = j.contains("trigger"), exit = j.contains("exitTime");
    if (trig == exit) Fail(path, "give exactly one of trigger or exitTime");
    if (trig) {
      std::string name = AsString(j["trigger"], path + ".trigger");
      t.trigger = c_.FindTrigger(name);
      if (t.trigger < 0) Fail(path + ".trigger", "unknown trigger \"" + name + "\"");
    } else {
      t.exitTime = AsFloat(j["exitTime"], path + ".exitTime");
      if (t.exitTime < 0.0f) Fail(path + ".exitTime", "must not be negative");
      if (t.fromAny) Fail(path + ".exitTime", "a transition from any state needs a trigger");
      for (int s : t.from) {
        AnimatorState& st = c_.states_[s];
        if (st.exitTransition >= 0) {
          Fail(path + ".from", "state \"" + st.name + "\" already has an exit-time transition");
        }
        st.exitTransition = static_cast<int>(index);
      }
    }
    t.duration = OptFloat(j, path, "duration", 0.0f);
    if (t.duration < 0.0f) Fail(path + ".duration", "must not be negative");
    if (auto it = j.find("canTransitionToSelf"); it != j.end()) {
      t.canTransitionToSelf = AsBool(*it, path + ".canTransitionToSelf");
    }
    c_.transitions_.push_back(std::move(t));
  }

  void BuildTriggerOrder() {
    c_.triggerOrder_.assign(c_.states_.size(), {});
    for (size_t s = 0; s < c_.states_.size(); ++s) {
      auto& order = c_.triggerOrder_[s];
      for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < c_.transitions_.size(); ++i) {
          const AnimatorTransition& t = c_.transitions_[i];
          if (t.trigger < 0) continue;
          bool applies = pass == 0 ? t.fromAny
                                   : !t.fromAny && std::find(t.from.begin(), t.from.end(),
                                                             static_cast<int>(s)) != t.from.end();
          if (applies) order.push_back(static_cast<int>(i));
        }
      }
    }
  }

  AnimatorController& c_;
};

AnimatorControllerResult AnimatorController::Parse(std::string_view text,
                                                   std::string_view sourceName) {
  AnimatorControllerResult result;
  JsonText parsed = JsonText::Parse(text);
  if (!parsed.ok()) {
    std::string where;
    for (const JsonStep& step : parsed.badNumber) {
      where = step.inList     ? Index(where, step.index)
              : where.empty() ? step.key
                              : where + "." + step.key;
    }
    result.error =
        std::string(sourceName) + ": " + (where.empty() ? "" : where + ": ") + parsed.error;
    return result;
  }
  const Json& root = parsed.value;
  auto c = std::make_shared<AnimatorController>();
  c->source_ = std::string(sourceName);
  try {
    AnimatorControllerParser(*c).Read(root);
  } catch (const ParseFailure& f) {
    result.error = std::string(sourceName) + ": " + f.message;
    return result;
  }
  result.controller = std::move(c);
  return result;
}

namespace {

std::mutex gCacheMutex;
std::unordered_map<std::string, std::shared_ptr<const AnimatorController>> gCache;

}  // namespace

AnimatorControllerResult AnimatorController::Load(std::string_view resourcePath) {
  std::string key(resourcePath);
  {
    std::lock_guard<std::mutex> lock(gCacheMutex);
    if (auto it = gCache.find(key); it != gCache.end()) return {it->second, {}};
  }
  if (!Resources::IsResourcePath(key)) {
    return {nullptr, "animator controller \"" + key + "\" is not a name inside the assets folder"};
  }
  std::string file = Resources::FileOf(key);
  std::string text, error;
  if (!ReadContentFile(file, text, error)) return {nullptr, error};
  AnimatorControllerResult result = Parse(text, file);
  if (result) {
    std::lock_guard<std::mutex> lock(gCacheMutex);
    gCache.emplace(key, result.controller);
  }
  return result;
}

void AnimatorController::ClearCache() {
  std::lock_guard<std::mutex> lock(gCacheMutex);
  gCache.clear();
}

int AnimatorController::FindState(std::string_view name) const {
  for (size_t i = 0; i < states_.size(); ++i) {
    if (states_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

int AnimatorController::FindTrigger(std::string_view name) const {
  for (size_t i = 0; i < triggers_.size(); ++i) {
    if (triggers_[i] == name) return static_cast<int>(i);
  }
  return -1;
}

int AnimatorController::FindFloat(std::string_view name) const {
  for (size_t i = 0; i < floats_.size(); ++i) {
    if (floats_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace engine
