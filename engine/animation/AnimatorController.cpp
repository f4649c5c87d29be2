/*
 * Turns a JSON document into an AnimatorController whose names are already resolved to indices, so
 * that playback needs no lookups between states, joints and parameters. Load goes from cache to
 * file to Read, while Parse starts from text; both meet in Read, which runs the parser over a new
 * controller. The parser refuses bad content by exception, and Read turns that into an error
 * message with no controller. Finished controllers are shared as const through a cache guarded by
 * a mutex.
 */
#include "engine/animation/AnimatorController.h"

#include <algorithm>
#include <initializer_list>
#include <mutex>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "engine/assets/ContentReader.h"
#include "engine/assets/Resources.h"

namespace engine {

namespace {

using Json = nlohmann::json;
using Place = ContentPlace;

// The fallback covers only an absent member; one that is present still has to pass ContentFloat.
float OptFloat(const Json& obj, const Place& at, const char* key, float fallback) {
  const Json* v = ContentMember(obj, key);
  return v ? ContentFloat(*v, at.Field(key)) : fallback;
}

int AxisOf(const Json& j, const Place& at) {
  std::string a = ContentString(j, at);
  if (a == "x") return 0;
  if (a == "y") return 1;
  if (a == "z") return 2;
  // No return follows, so this relies on RefuseContent leaving by exception, as do the checks
  // below.
  RefuseContent(at, "expected \"x\", \"y\" or \"z\", found \"" + a + "\"");
}

}  // namespace

// Fills the controller in place. After a refusal it is left half built, and Read then drops it.
class AnimatorControllerParser {
 public:
  explicit AnimatorControllerParser(AnimatorController& c) : c_(c) {}

  // The order matters: channels look up joints in the rig, cycle offsets look up floats, and
  // transitions look up triggers and states, so each must be read before its users.
  void Read(const Json& root) {
    const Place top;
    ContentObject(root, top);
    RefuseUnknownFields(root, top,
                        {"rig", "defaultState", "floats", "triggers", "states", "transitions"});
    std::string rig = ContentString(RequiredMember(root, top, "rig"), top.Field("rig"));
    c_.rig_ = Rig::Find(rig);
    if (!c_.rig_)
      RefuseContent(top.Field("rig"), "unknown rig \"" + rig + "\"; expected " + Rig::KnownNames());

    if (const Json* floats = ContentMember(root, "floats")) {
      const Place at = top.Field("floats");
      // The json type iterates an object by sorted key, so float indices follow the names and not
      // their order in the text.
      for (auto f = ContentObject(*floats, at).begin(); f != floats->end(); ++f) {
        c_.floats_.push_back({f.key(), ContentFloat(f.value(), at.Field(f.key()))});
      }
    }
    if (const Json* triggers = ContentMember(root, "triggers")) {
      const Place at = top.Field("triggers");
      const Json& list = ContentList(*triggers, at);
      for (size_t i = 0; i < list.size(); ++i) {
        std::string name = ContentString(list[i], at.Element(i));
        // Only the names before this one are in the list yet, so a match is a true duplicate.
        if (c_.FindTrigger(name) >= 0) RefuseContent(at.Element(i), "duplicate \"" + name + "\"");
        c_.triggers_.push_back(std::move(name));
      }
      // Animator keeps its set triggers as bits of one 64-bit integer, so the count has to be
      // bounded.
      if (c_.triggers_.size() > AnimatorController::kMaxTriggers) {
        RefuseContent(at, "more than " + std::to_string(AnimatorController::kMaxTriggers));
      }
    }

    const Place statesAt = top.Field("states");
    const Json& states = ContentList(RequiredMember(root, top, "states"), statesAt);
    if (states.empty()) RefuseContent(statesAt, "no states");
    // Names first, so that cycle offsets and transitions can refer to any state.
    for (size_t i = 0; i < states.size(); ++i) {
      const Place at = statesAt.Element(i);
      std::string name =
          ContentString(RequiredMember(ContentObject(states[i], at), at, "name"), at.Field("name"));
      // A transition's "from" uses this word for every state, so a state of that name would be
      // ambiguous.
      if (name == "any") RefuseContent(at.Field("name"), "\"any\" is reserved for transitions");
      if (c_.FindState(name) >= 0)
        RefuseContent(at.Field("name"), "duplicate state \"" + name + "\"");
      c_.states_.emplace_back().name = std::move(name);
    }
    // States were added in document order, so entry i of the list and states_[i] are the same
    // state.
    for (size_t i = 0; i < states.size(); ++i)
      ReadState(states[i], statesAt.Element(i), c_.states_[i]);

    if (const Json* state = ContentMember(root, "defaultState")) {
      std::string name = ContentString(*state, top.Field("defaultState"));
      c_.defaultState_ = c_.FindState(name);
      if (c_.defaultState_ < 0)
        RefuseContent(top.Field("defaultState"), "unknown state \"" + name + "\"");
    }
    if (const Json* transitions = ContentMember(root, "transitions")) {
      const Place at = top.Field("transitions");
      const Json& list = ContentList(*transitions, at);
      for (size_t i = 0; i < list.size(); ++i) ReadTransition(list[i], at.Element(i), i);
    }
    // Needs the complete lists of states and transitions, so it comes last.
    BuildTriggerOrder();
  }

 private:
  void ReadState(const Json& j, const Place& at, AnimatorState& s) {
    RefuseUnknownFields(j, at,
                        {"name", "length", "loop", "speed", "cycleOffset", "events", "channels"});
    s.length = ContentFloat(RequiredMember(j, at, "length"), at.Field("length"));
    // Animator divides by the length. Written as a negation, the test would also refuse a NaN.
    if (!(s.length > 0.0f)) RefuseContent(at.Field("length"), "must be greater than 0");
    if (const Json* loop = ContentMember(j, "loop")) s.loop = ContentBool(*loop, at.Field("loop"));
    s.speed = OptFloat(j, at, "speed", 1.0f);
    if (s.speed < 0.0f) RefuseContent(at.Field("speed"), "must not be negative");
    if (const Json* offset = ContentMember(j, "cycleOffset")) {
      // A string names a float parameter, which Animator reads each time the state is entered; a
      // number is a fixed offset.
      if (offset->is_string()) {
        std::string name = offset->get<std::string>();
        s.cycleOffsetParameter = c_.FindFloat(name);
        if (s.cycleOffsetParameter < 0) {
          RefuseContent(at.Field("cycleOffset"), "unknown float \"" + name + "\"");
        }
      } else {
        s.cycleOffset = ContentFloat(*offset, at.Field("cycleOffset"));
      }
    }
    if (const Json* events = ContentMember(j, "events")) {
      const Place listAt = at.Field("events");
      const Json& list = ContentList(*events, listAt);
      for (size_t i = 0; i < list.size(); ++i) {
        const Place ep = listAt.Element(i);
        const Json& e = ContentObject(list[i], ep);
        RefuseUnknownFields(e, ep, {"name", "time", "normalizedTime"});
        ClipEvent ev;
        ev.name = ContentString(RequiredMember(e, ep, "name"), ep.Field("name"));
        bool hasTime = e.contains("time"), hasNorm = e.contains("normalizedTime");
        // Equal flags mean that both or neither were given, and both cases are refused.
        if (hasTime == hasNorm) RefuseContent(ep, "give exactly one of time or normalizedTime");
        if (hasTime) {
          ev.time = ContentFloat(e["time"], ep.Field("time"));
          if (ev.time < 0.0f || ev.time > s.length)
            RefuseContent(ep.Field("time"), "outside the clip");
        } else {
          float n = ContentFloat(e["normalizedTime"], ep.Field("normalizedTime"));
          if (n < 0.0f || n > 1.0f) RefuseContent(ep.Field("normalizedTime"), "outside 0..1");
          // Stored in clip seconds: 0.5 in a 2 s clip becomes 1.
          ev.time = n * s.length;
        }
        s.events.push_back(std::move(ev));
      }
      // Fire stops at the first key past its range, so it depends on ascending times. The stable
      // sort keeps events with the same time in document order.
      std::stable_sort(s.events.begin(), s.events.end(),
                       [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
    }
    if (const Json* channels = ContentMember(j, "channels")) {
      const Place listAt = at.Field("channels");
      const Json& list = ContentList(*channels, listAt);
      for (size_t i = 0; i < list.size(); ++i) {
        s.channels.push_back(ReadChannel(list[i], listAt.Element(i)));
      }
    }
  }

  ClipChannel ReadChannel(const Json& j, const Place& at) {
    ContentObject(j, at);
    RefuseUnknownFields(j, at, {"joint", "rotate", "move", "sine", "keys"});
    ClipChannel c;
    std::string joint = ContentString(RequiredMember(j, at, "joint"), at.Field("joint"));
    // Stores the joint's index in the rig read earlier, so a channel fits that rig only.
    c.joint = c_.rig_->IndexOf(joint);
    if (c.joint < 0) {
      RefuseContent(at.Field("joint"),
                    "no joint \"" + joint + "\" in rig " + std::string(c_.rig_->name));
    }
    bool rotate = j.contains("rotate"), move = j.contains("move");
    if (rotate == move) RefuseContent(at, "give exactly one of rotate or move");
    c.target = rotate ? ClipChannel::Target::Rotate : ClipChannel::Target::Move;
    c.axis = rotate ? AxisOf(j["rotate"], at.Field("rotate")) : AxisOf(j["move"], at.Field("move"));
    bool sine = j.contains("sine"), keys = j.contains("keys");
    if (sine == keys) RefuseContent(at, "give exactly one of sine or keys");
    if (sine) {
      const Place sp = at.Field("sine");
      const Json& w = ContentObject(j["sine"], sp);
      RefuseUnknownFields(w, sp, {"amplitude", "cycles", "phase", "bias"});
      c.shape = ClipChannel::Shape::Sine;
      c.amplitude = OptFloat(w, sp, "amplitude", 0.0f);
      c.cycles = OptFloat(w, sp, "cycles", 1.0f);
      c.phase = OptFloat(w, sp, "phase", 0.0f);
      c.bias = OptFloat(w, sp, "bias", 0.0f);
    } else {
      const Place kp = at.Field("keys");
      const Json& list = ContentList(j["keys"], kp);
      if (list.empty()) RefuseContent(kp, "no keys");
      c.shape = ClipChannel::Shape::Keys;
      for (size_t i = 0; i < list.size(); ++i) {
        const Place ip = kp.Element(i);
        if (!list[i].is_array() || list[i].size() != 2)
          RefuseContent(ip, ExpectedProblem("[time, value]", list[i]));
        Vec2 k{ContentFloat(list[i][0], ip.Element(0)), ContentFloat(list[i][1], ip.Element(1))};
        if (k.x < 0.0f || k.x > 1.0f) RefuseContent(ip.Element(0), "outside 0..1");
        // Equal times pass, so 0.5 may follow 0.5, but 0.4 after 0.5 is refused. Keys are not
        // sorted here, unlike events.
        if (!c.keys.empty() && k.x < c.keys.back().x)
          RefuseContent(ip.Element(0), "earlier than the key before");
        c.keys.push_back(k);
      }
    }
    return c;
  }

  int StateRef(const Json& j, const Place& at) {
    std::string name = ContentString(j, at);
    int s = c_.FindState(name);
    if (s < 0) RefuseContent(at, "unknown state \"" + name + "\"");
    return s;
  }

  // The index is stored in states as exitTransition, so it must equal the position this transition
  // gets in transitions_. That holds because each call either appends exactly one or throws.
  void ReadTransition(const Json& j, const Place& at, size_t index) {
    ContentObject(j, at);
    RefuseUnknownFields(j, at,
                        {"from", "to", "trigger", "exitTime", "duration", "canTransitionToSelf"});
    AnimatorTransition t;
    const Json& from = RequiredMember(j, at, "from");
    const Place fromAt = at.Field("from");
    // A single state must also be given as a list; any other plain string is refused below.
    if (from.is_string() && from.get<std::string>() == "any") {
      t.fromAny = true;
    } else if (from.is_array()) {
      for (size_t i = 0; i < from.size(); ++i)
        t.from.push_back(StateRef(from[i], fromAt.Element(i)));
      if (t.from.empty()) RefuseContent(fromAt, "no states");
    } else {
      RefuseContent(fromAt, ExpectedProblem("\"any\" or a list of state names", from));
    }
    t.to = StateRef(RequiredMember(j, at, "to"), at.Field("to"));
    bool trig = j.contains("trigger"), exit = j.contains("exitTime");
    if (trig == exit) RefuseContent(at, "give exactly one of trigger or exitTime");
    if (trig) {
      std::string name = ContentString(j["trigger"], at.Field("trigger"));
      t.trigger = c_.FindTrigger(name);
      if (t.trigger < 0) RefuseContent(at.Field("trigger"), "unknown trigger \"" + name + "\"");
    } else {
      const Place exitAt = at.Field("exitTime");
      // Counted in clip lengths including finished loops, so 2.5 leaves a looping state halfway
      // through its third loop.
      t.exitTime = ContentFloat(j["exitTime"], exitAt);
      if (t.exitTime < 0.0f) RefuseContent(exitAt, "must not be negative");
      if (t.fromAny) RefuseContent(exitAt, "a transition from any state needs a trigger");
      for (int s : t.from) {
        AnimatorState& st = c_.states_[s];
        // A state has room for one exit transition, which Animator checks on each pass. Naming a
        // state twice in the same list is refused here too.
        if (st.exitTransition >= 0) {
          RefuseContent(fromAt, "state \"" + st.name + "\" already has an exit-time transition");
        }
        st.exitTransition = static_cast<int>(index);
      }
    }
    t.duration = OptFloat(j, at, "duration", 0.0f);
    if (t.duration < 0.0f) RefuseContent(at.Field("duration"), "must not be negative");
    if (const Json* self = ContentMember(j, "canTransitionToSelf")) {
      t.canTransitionToSelf = ContentBool(*self, at.Field("canTransitionToSelf"));
    }
    c_.transitions_.push_back(std::move(t));
  }

  // Lists for each state the trigger transitions that may leave it, in the order Animator tries
  // them. Those from any state come first, then the state's own, each group in document order. If
  // 0 and 2 leave "walk" and 1 leaves any state, the order for "walk" is 1, 0, 2.
  void BuildTriggerOrder() {
    c_.triggerOrder_.assign(c_.states_.size(), {});
    for (size_t s = 0; s < c_.states_.size(); ++s) {
      auto& order = c_.triggerOrder_[s];
      for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < c_.transitions_.size(); ++i) {
          const AnimatorTransition& t = c_.transitions_[i];
          // Exit-time transitions have no trigger and are reached through exitTransition instead.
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

// Does not touch the cache, so each call builds a separate controller.
AnimatorControllerResult AnimatorController::Parse(std::string_view text,
                                                   std::string_view sourceName) {
  return Read(ParseContentDocument(text, sourceName), sourceName);
}

AnimatorControllerResult AnimatorController::Read(const ContentDocument& doc,
                                                  std::string_view sourceName) {
  AnimatorControllerResult result;
  // A document that failed to read or parse brings its own message, which is passed on unchanged.
  if (!doc.ok()) {
    result.error = doc.error;
    return result;
  }
  auto c = std::make_shared<AnimatorController>();
  c->source_ = std::string(sourceName);
  try {
    // The controller goes into the result only after the parser has finished, so a caller gets
    // either a complete one or an error.
    AnimatorControllerParser(*c).Read(doc.value());
  } catch (const ContentFault& f) {
    result.error = ContentMessage(sourceName, ContentPlace(), f.message);
    return result;
  }
  result.controller = std::move(c);
  return result;
}

namespace {

// Guards gCache, which loads from several threads may share.
std::mutex gCacheMutex;
std::unordered_map<std::string, std::shared_ptr<const AnimatorController>> gCache;

}  // namespace

// Returns the cached controller or reads the file. Failures are not cached, so a later call tries
// again.
AnimatorControllerResult AnimatorController::Load(std::string_view resourcePath) {
  std::string key(resourcePath);
  {
    std::lock_guard<std::mutex> lock(gCacheMutex);
    if (auto it = gCache.find(key); it != gCache.end()) return {it->second, {}};
  }
  if (!Resources::IsResourcePath(key)) {
    return {nullptr, Resources::NotAResourcePath(key)};
  }
  const std::string file = Resources::FileOf(key);
  // Read without holding the lock, so slow file work does not block other loads. Two threads may
  // then parse the same file.
  AnimatorControllerResult result = Read(ReadContentDocument(file), file);
  if (result) {
    std::lock_guard<std::mutex> lock(gCacheMutex);
    // emplace keeps an entry that is already there; a thread that comes second still returns its
    // own equal copy.
    gCache.emplace(key, result.controller);
  }
  return result;
}

void AnimatorController::ClearCache() {
  std::lock_guard<std::mutex> lock(gCacheMutex);
  // Animators hold shared pointers, so they keep the controllers they use; the next Load reads the
  // file again.
  gCache.clear();
}

// A linear search giving the index, or -1 if there is none. The parser also calls it while the
// list is still growing, to find duplicates.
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
