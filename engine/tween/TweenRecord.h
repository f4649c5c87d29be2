#pragma once
// Private to the tween library: one pool entry of TweenManager.
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenHandle.h"

namespace engine {

class GameObject;
class Transform;

enum class TweenKind : uint8_t { Tweener, Sequence, Callback };

/// What a tweener writes. Member kinds point straight at a component's field.
enum class TweenProperty : uint8_t {
  Position,
  LocalPosition,
  Rotation,
  LocalRotation,
  LocalScale,
  Vec2Member,
  ColorMember,
};

/// How a sequence entry was placed; laid out into start times when the sequence starts, so
/// settings made on a child after adding it still count.
struct SequenceEntry {
  SequencePlace place;
  bool interval;   // a pause after everything so far, `seconds` long
  uint32_t index;  // the child record; unused for intervals
  float seconds;   // Insert: the time
};

inline constexpr uint32_t kNoTween = std::numeric_limits<uint32_t>::max();

struct TweenRecord {
  // Read every frame: kept together at the front.
  uint32_t generation = 1;
  bool live = false;
  TweenKind kind = TweenKind::Tweener;
  TweenProperty property = TweenProperty::Position;
  bool started = false;       // start values captured (sequences: laid out)
  bool advanced = false;      // has been ticked at least once
  bool doneInParent = false;  // child: finished within the parent's current loop
  bool slerp = false;         // rotation interpolated as quaternions (decided at the start)
  uint8_t axisMask = 0xF;     // components written: bit i is component i of the value
  Ease ease = Ease::QuadOut;
  LoopType loopType = LoopType::Restart;
  uint32_t parent = kNoTween;
  int loops = 1;
  int loopIndex = 0;
  float delayLeft = 0.0f;
  float duration = 0.0f;  // one loop
  float loopTime = 0.0f;  // position within the current loop
  float arc = 0.0f;       // slerp: angle between the ends, 0 when they nearly agree
  float invSinArc = 0.0f;
  int64_t createdFrame = 0;
  float from[4] = {};
  float end[4] = {};
  Transform* transform = nullptr;
  void* member = nullptr;  // Vec2 or Color field of the component named by targetId
  ObjectId targetId;       // what is written: the object (transform kinds) or the component
  float startInParent = 0.0f;
  float delay = 0.0f;

  // Read when starting, building or killing.
  bool relative = false;
  bool eulerTarget = false;  // rotation given as Euler angles in `to`
  RotateMode rotateMode = RotateMode::Fast;
  float to[4] = {};
  GameObject* key = nullptr;
  std::vector<SequenceEntry> entries;  // sequences, as built
  std::vector<uint32_t> children;      // sequences, laid out by start time
  std::function<void()> onComplete;    // callback entries: the callback itself
};

}  // namespace engine
