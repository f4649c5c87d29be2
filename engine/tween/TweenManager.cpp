/*
 * Keeps tweens, sequences and sequence callbacks as records in a chunked pool and plays them once
 * per Tick. Making a tween takes a slot and lists its handle in active_; Tick advances the listed
 * records that have no parent, and a sequence renders its own children. Start values are read when
 * a tween first plays, not when it is made. User callbacks may create or kill tweens at any point,
 * so killed slots are reused only after the outermost Enter/Leave pair ends, and generations are
 * checked again after calls that can run callbacks. keyed_ counts the live tweens per object,
 * which lets kills by object skip the search when there are none.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/scene/GameObject.h"
#include "engine/trace/Log.h"
#include "engine/tween/TweenRecord.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// Absorbs the rounding of summed frame deltas, so 30 frames of 1/60 s make 0.5 s.
constexpr float kTimeTolerance = 1e-5f;

bool IsRotation(TweenProperty p) {
  return p == TweenProperty::Rotation || p == TweenProperty::LocalRotation;
}

// One bit per component, x or red being bit 0. WriteValue compares the tween's mask with this one
// to see whether some components must be left alone.
uint8_t FullMask(TweenProperty p) {
  switch (p) {
    case TweenProperty::Vec2Member:
      return 0x3;
    case TweenProperty::ColorMember:
    case TweenProperty::Rotation:
    case TweenProperty::LocalRotation:
      return 0xF;
    default:
      return 0x7;
  }
}

// Plays inside a sequence: endless loops count once there.
int FiniteLoops(const TweenRecord& r) { return r.loops < 1 ? 1 : r.loops; }

// The time an entry takes up in a sequence. A delay of 0.5 s with two loops of 1 s gives 2.5 s, as
// the delay is counted once.
float Span(const TweenRecord& r) {
  return r.kind == TweenKind::Callback ? 0.0f : r.delay + r.duration * FiniteLoops(r);
}

void Put3(float* out, const Vec3& v) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}

void PutQuat(float* out, const Quat& q) {
  out[0] = q.x;
  out[1] = q.y;
  out[2] = q.z;
  out[3] = q.w;
}

// The current value; rotations as a quaternion or as Euler angles, as the tween plays them.
void ReadValue(const TweenRecord& r, float* out) {
  switch (r.property) {
    case TweenProperty::Position:
      Put3(out, r.transform->position());
      break;
    case TweenProperty::LocalPosition:
      Put3(out, r.transform->localPosition());
      break;
    case TweenProperty::LocalScale:
      Put3(out, r.transform->localScale());
      break;
    case TweenProperty::Rotation:
      if (r.slerp) {
        PutQuat(out, r.transform->rotation());
      } else {
        Put3(out, r.transform->eulerAngles());
      }
      break;
    case TweenProperty::LocalRotation:
      if (r.slerp) {
        PutQuat(out, r.transform->localRotation());
      } else {
        Put3(out, r.transform->localEulerAngles());
      }
      break;
    case TweenProperty::Vec2Member: {
      const Vec2& v = *static_cast<const Vec2*>(r.member);
      out[0] = v.x;
      out[1] = v.y;
      break;
    }
    case TweenProperty::ColorMember: {
      const Color& c = *static_cast<const Color*>(r.member);
      out[0] = c.r;
      out[1] = c.g;
      out[2] = c.b;
      out[3] = c.a;
      break;
    }
  }
}

void WriteValue(const TweenRecord& r, const float* in) {
  float merged[4];
  if (r.axisMask != FullMask(r.property)) {
    // Single-axis tweens leave the other axes as they are now.
    ReadValue(r, merged);
    for (int i = 0; i < 4; ++i) {
      // DOFade's mask 0x8, for example, takes only the alpha from the tween and keeps red, green
      // and blue as just read.
      if (r.axisMask & (1u << i)) merged[i] = in[i];
    }
    in = merged;
  }
  const Vec3 v3{in[0], in[1], in[2]};
  switch (r.property) {
    case TweenProperty::Position:
      r.transform->SetPosition(v3);
      break;
    case TweenProperty::LocalPosition:
      r.transform->SetLocalPosition(v3);
      break;
    case TweenProperty::LocalScale:
      r.transform->SetLocalScale(v3);
      break;
    case TweenProperty::Rotation:
      r.transform->SetRotation(r.slerp ? Quat{in[0], in[1], in[2], in[3]} : Quat::Euler(v3));
      break;
    case TweenProperty::LocalRotation:
      r.transform->SetLocalRotation(r.slerp ? Quat{in[0], in[1], in[2], in[3]} : Quat::Euler(v3));
      break;
    case TweenProperty::Vec2Member:
      *static_cast<Vec2*>(r.member) = Vec2{in[0], in[1]};
      break;
    case TweenProperty::ColorMember:
      *static_cast<Color*>(r.member) = Color{in[0], in[1], in[2], in[3]};
      break;
  }
}

}  // namespace

// Registers for the tween phase of the frame, for destruction notices and as the world's
// TweenManager service. The destructor undoes all three, so the world must outlive the manager.
TweenManager::TweenManager(World& world) : world_(world) {
  world_.AddSystem(Phase::Tweens, this);
  world_.AddObserver(this);
  world_.SetService<TweenManager>(this);
}

TweenManager::~TweenManager() {
  world_.RemoveSystem(this);
  world_.RemoveObserver(this);
  // Another manager may have become the service since; that one stays registered.
  if (world_.GetService<TweenManager>() == this) world_.SetService<TweenManager>(nullptr);
}

// ---- Pool ----

TweenRecord& TweenManager::R(uint32_t i) { return chunks_[i >> kChunkBits][i & (kChunk - 1)]; }

const TweenRecord& TweenManager::R(uint32_t i) const {
  return chunks_[i >> kChunkBits][i & (kChunk - 1)];
}

// Resolves a handle, or returns null when the slot is out of range, is not live, or has moved on
// to another generation. The other methods that take a handle rely on this check for stale ones.
TweenRecord* TweenManager::Get(TweenHandle h) {
  if (!h.valid() || h.index >= size_) return nullptr;
  TweenRecord& r = R(h.index);
  return r.live && r.generation == h.generation ? &r : nullptr;
}

const TweenRecord* TweenManager::Get(TweenHandle h) const {
  return const_cast<TweenManager*>(this)->Get(h);
}

bool TweenManager::Alive(uint32_t index, uint32_t generation) const {
  const TweenRecord& r = R(index);
  return r.live && r.generation == generation;
}

// Reuses a freed slot if there is one, else takes the next of the pool. Chunks are added but not
// moved, so references to records stay valid while the pool grows.
uint32_t TweenManager::Acquire(TweenKind kind) {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    // True when every chunk is full, and also for the very first record.
    if ((size_ & (kChunk - 1)) == 0) {
      chunks_.push_back(std::make_unique<TweenRecord[]>(kChunk));
      // The lists of records grow with the pool, never while tweens come and go.
      const size_t records = chunks_.size() * kChunk;
      free_.reserve(records);
      pendingFree_.reserve(records);
      active_.reserve(records);
    }
    index = size_++;
  }
  TweenRecord& r = R(index);
  r.live = true;
  r.kind = kind;
  r.createdFrame = world_.time().frameCount;
  return index;
}

// Ends a record without running its callback. Raising the generation makes existing handles stale
// at once, while the slot itself may be freed later. For a sequence this also kills its tweens and
// callbacks.
void TweenManager::KillRecord(uint32_t index) {
  TweenRecord& r = R(index);
  if (!r.live) return;
  r.live = false;
  // Zero means no tween, so a counter that wraps around skips it.
  if (++r.generation == 0) r.generation = 1;
  activeStale_ = true;
  if (r.key) {
    // The entry stays at 0, so the next tween of the object allocates no map node.
    auto it = keyed_.find(r.key);
    if (it != keyed_.end() && it->second > 0) --it->second;
  }
  // Walks entries rather than children, because children is filled only when the sequence starts.
  for (const SequenceEntry& e : r.entries) {
    if (!e.interval) KillRecord(e.index);
  }
  // While anything runs, a caller may still be inside this record's callback.
  if (busy_ > 0) {
    pendingFree_.push_back(index);
  } else {
    FreeRecord(index);
  }
}

void TweenManager::FreeRecord(uint32_t index) {
  TweenRecord& r = R(index);
  // Back to defaults, keeping the generation and the lists' capacity.
  std::vector<SequenceEntry> entries = std::move(r.entries);
  std::vector<uint32_t> children = std::move(r.children);
  entries.clear();
  children.clear();
  const uint32_t generation = r.generation;
  r = TweenRecord{};
  r.generation = generation;
  r.entries = std::move(entries);
  r.children = std::move(children);
  free_.push_back(index);
}

// Calls nest, as when a callback in Tick completes another tween. Only the outermost one frees the
// waiting slots, when no caller can still hold a reference to them.
void TweenManager::Leave() {
  if (--busy_ > 0) return;
  for (uint32_t index : pendingFree_) FreeRecord(index);
  pendingFree_.clear();
}

// ---- Making tweens ----

uint32_t TweenManager::MakeTweener(TweenProperty property, const float* to, int count,
                                   float duration) {
  const uint32_t index = Acquire(TweenKind::Tweener);
  TweenRecord& r = R(index);
  r.property = property;
  r.axisMask = FullMask(property);
  // A negative duration becomes 0, which plays as a jump to the end value.
  r.duration = std::max(0.0f, duration);
  std::copy(to, to + count, r.to);
  active_.push_back({index, r.generation});
  return index;
}

// Fills in the target and counts the tween under its object. A null transform gives an empty view.
// The id is the game object's, and playing checks it before the transform pointer is used.
Tween TweenManager::MakeTransformTween(Transform* t, TweenProperty property, const float* to,
                                       int count, float duration) {
  if (!t) return {};
  const uint32_t index = MakeTweener(property, to, count, duration);
  TweenRecord& r = R(index);
  r.transform = t;
  r.targetId = t->gameObject()->id();
  r.key = t->gameObject();
  ++keyed_[r.key];
  return Tween(this, {index, r.generation});
}

// As for transforms, but the id is that of the component holding the member. Once the component is
// gone the member pointer must not be followed, and the id is what tells.
Tween TweenManager::MakeMemberTween(Component* owner, TweenProperty property, void* member,
                                    const float* to, int count, float duration) {
  if (!owner) return {};
  const uint32_t index = MakeTweener(property, to, count, duration);
  TweenRecord& r = R(index);
  r.member = member;
  r.targetId = owner->id();
  r.key = owner->gameObject();
  ++keyed_[r.key];
  return Tween(this, {index, r.generation});
}

// Limits an existing tween to some components. An empty view passes through unchanged.
Tween TweenManager::Axis(Tween tween, uint8_t mask) {
  if (TweenRecord* r = Get(tween.handle())) r->axisMask = mask;
  return tween;
}

Tween TweenManager::Rotation(Tween tween, bool euler, RotateMode mode) {
  if (TweenRecord* r = Get(tween.handle())) {
    r->eulerTarget = euler;
    r->rotateMode = mode;
  }
  return tween;
}

Tween TweenManager::DOMove(Transform* t, const Vec3& to, float duration) {
  const float v[3] = {to.x, to.y, to.z};
  return MakeTransformTween(t, TweenProperty::Position, v, 3, duration);
}

Tween TweenManager::DOLocalMove(Transform* t, const Vec3& to, float duration) {
  const float v[3] = {to.x, to.y, to.z};
  return MakeTransformTween(t, TweenProperty::LocalPosition, v, 3, duration);
}

Tween TweenManager::DOScale(Transform* t, const Vec3& to, float duration) {
  const float v[3] = {to.x, to.y, to.z};
  return MakeTransformTween(t, TweenProperty::LocalScale, v, 3, duration);
}

// The angles are stored as given. Whether they are played literally or turned into a quaternion is
// settled in Capture, once the relative setting can no longer change.
Tween TweenManager::DORotate(Transform* t, const Vec3& eulerDeg, float duration, RotateMode mode) {
  const float v[3] = {eulerDeg.x, eulerDeg.y, eulerDeg.z};
  return Rotation(MakeTransformTween(t, TweenProperty::Rotation, v, 3, duration), true, mode);
}

Tween TweenManager::DOLocalRotate(Transform* t, const Vec3& eulerDeg, float duration,
                                  RotateMode mode) {
  const float v[3] = {eulerDeg.x, eulerDeg.y, eulerDeg.z};
  return Rotation(MakeTransformTween(t, TweenProperty::LocalRotation, v, 3, duration), true, mode);
}

Tween TweenManager::DORotateQuaternion(Transform* t, const Quat& to, float duration) {
  const float v[4] = {to.x, to.y, to.z, to.w};
  return MakeTransformTween(t, TweenProperty::Rotation, v, 4, duration);
}

Tween TweenManager::DOLocalRotateQuaternion(Transform* t, const Quat& to, float duration) {
  const float v[4] = {to.x, to.y, to.z, to.w};
  return MakeTransformTween(t, TweenProperty::LocalRotation, v, 4, duration);
}

Tween TweenManager::DOAnchorPos(RectTransform* rt, const Vec2& to, float duration) {
  // Checked here as well because the address of a member is taken before MakeMemberTween runs.
  if (!rt) return {};
  const float v[2] = {to.x, to.y};
  return MakeMemberTween(rt, TweenProperty::Vec2Member, &rt->anchoredPosition, v, 2, duration);
}

Tween TweenManager::DOColor(Image* image, const Color& to, float duration) {
  if (!image) return {};
  const float v[4] = {to.r, to.g, to.b, to.a};
  return MakeMemberTween(image, TweenProperty::ColorMember, &image->color, v, 4, duration);
}

Tween TweenManager::DOColor(Text* text, const Color& to, float duration) {
  if (!text) return {};
  const float v[4] = {to.r, to.g, to.b, to.a};
  return MakeMemberTween(text, TweenProperty::ColorMember, &text->color, v, 4, duration);
}

// The black in the colour is a filler: mask 0x8 lets only alpha reach the image.
Tween TweenManager::DOFade(Image* image, float alpha, float duration) {
  return Axis(DOColor(image, Color{0, 0, 0, alpha}, duration), 0x8);
}

Tween TweenManager::DOFade(Text* text, float alpha, float duration) {
  return Axis(DOColor(text, Color{0, 0, 0, alpha}, duration), 0x8);
}

Sequence TweenManager::CreateSequence() {
  const uint32_t index = Acquire(TweenKind::Sequence);
  TweenRecord& r = R(index);
  r.ease = Ease::Linear;
  active_.push_back({index, r.generation});
  return Sequence(this, {index, r.generation});
}

// ---- Settings ----

void TweenManager::SetDelay(TweenHandle h, float seconds) {
  TweenRecord* r = Get(h);
  // Once Advance has run, the countdown may have begun, so the delay is fixed even though the
  // tween has not started.
  if (!r || r->started || r->advanced) return;
  // delay is what a sequence's layout and children use; delayLeft counts down when the tween plays
  // by itself.
  r->delay = r->delayLeft = std::max(0.0f, seconds);
}

void TweenManager::SetEase(TweenHandle h, Ease ease) {
  if (TweenRecord* r = Get(h)) r->ease = ease;
}

void TweenManager::SetLoops(TweenHandle h, int loops, LoopType type) {
  TweenRecord* r = Get(h);
  if (!r || r->started) return;
  // Any negative count means endless, and 0 becomes 1.
  r->loops = loops < 0 ? -1 : std::max(1, loops);
  r->loopType = type;
}

void TweenManager::SetRelative(TweenHandle h, bool relative) {
  TweenRecord* r = Get(h);
  if (r && !r->started) r->relative = relative;
}

// Moves the tween's count from the old object to the new one. Only the key for kills changes:
// targetId still names what the tween writes to, and that is what must stay alive.
void TweenManager::SetTarget(TweenHandle h, GameObject* target) {
  TweenRecord* r = Get(h);
  if (!r || r->kind == TweenKind::Callback) return;
  if (r->key) {
    auto it = keyed_.find(r->key);
    if (it != keyed_.end() && it->second > 0) --it->second;
  }
  r->key = target;
  if (target) ++keyed_[target];
}

void TweenManager::SetOnComplete(TweenHandle h, std::function<void()> action) {
  if (TweenRecord* r = Get(h)) r->onComplete = std::move(action);
}

void TweenManager::SequenceAdd(TweenHandle sequence, TweenHandle tween, SequencePlace place,
                               float atSeconds) {
  TweenRecord* s = Get(sequence);
  TweenRecord* c = Get(tween);
  // The layout is made once, at the start, so entries are refused from the first Advance on, even
  // during the sequence's delay.
  if (!s || s->kind != TweenKind::Sequence || s->advanced) {
    Log::Warn("Sequence: not a sequence, or already playing; entry ignored");
    return;
  }
  if (!c || c->kind != TweenKind::Tweener || c->parent != kNoTween || c->advanced) {
    Log::Warn("Sequence: only a fresh tween outside any sequence can be added; entry ignored");
    return;
  }
  // With a parent set, Tick skips the tween and later drops it from active_; from now on only the
  // sequence plays it.
  c->parent = sequence.index;
  activeStale_ = true;
  s->entries.push_back({place, false, tween.index, atSeconds});
}

void TweenManager::SequenceAddInterval(TweenHandle sequence, float seconds) {
  TweenRecord* s = Get(sequence);
  if (!s || s->kind != TweenKind::Sequence || s->advanced) return;
  s->entries.push_back({SequencePlace::Append, true, 0, std::max(0.0f, seconds)});
}

// An empty action is refused because RenderSequence calls it without a test. Callback records are
// not put in active_: they are reached only through their sequence.
void TweenManager::SequenceAddCallback(TweenHandle sequence, std::function<void()> action,
                                       SequencePlace place, float atSeconds) {
  TweenRecord* s = Get(sequence);
  if (!s || s->kind != TweenKind::Sequence || s->advanced || !action) return;
  const uint32_t index = Acquire(TweenKind::Callback);  // records never move: `s` stays valid
  TweenRecord& c = R(index);
  c.onComplete = std::move(action);
  c.parent = sequence.index;
  s->entries.push_back({place, false, index, atSeconds});
}

// ---- Queries and kills ----

bool TweenManager::IsActive(TweenHandle h) const { return Get(h) != nullptr; }

// Counts a sequence as one. Stale handles and tweens taken into a sequence may still be listed
// until the next Tick, so they are skipped.
size_t TweenManager::activeCount() const {
  size_t n = 0;
  for (const TweenHandle& h : active_) {
    const TweenRecord* r = Get(h);
    if (r && r->parent == kNoTween) ++n;
  }
  return n;
}

// Children are refused: ending one alone would leave its sequence with an entry that names a dead
// record.
void TweenManager::Kill(TweenHandle h, bool complete) {
  TweenRecord* r = Get(h);
  if (!r || r->parent != kNoTween || r->kind == TweenKind::Callback) return;
  if (complete) {
    CompleteNow(h.index);
  } else {
    KillRecord(h.index);
  }
}

bool TweenManager::Keyed(const GameObject* target) const {
  auto it = keyed_.find(target);
  return it != keyed_.end() && it->second > 0;
}

// Returns how many tweens were ended. Enter keeps slots from being reused during the loop, and the
// count is taken first, so tweens made by completion callbacks survive. Children are skipped,
// since only their sequence may end them.
int TweenManager::Kill(const GameObject* target, bool complete) {
  if (!target || !Keyed(target)) return 0;
  int killed = 0;
  Enter();
  const size_t n = active_.size();
  for (size_t i = 0; i < n; ++i) {
    // Copied, because a callback that makes tweens can make active_ reallocate.
    const TweenHandle h = active_[i];
    const TweenRecord* r = Get(h);
    if (!r || r->parent != kNoTween || r->key != target) continue;
    ++killed;
    if (complete) {
      CompleteNow(h.index);
    } else {
      KillRecord(h.index);
    }
  }
  Leave();
  return killed;
}

int TweenManager::Kill(const Transform* target, bool complete) {
  return target ? Kill(target->gameObject(), complete) : 0;
}

int TweenManager::Kill(const Component* target, bool complete) {
  return target ? Kill(target->gameObject(), complete) : 0;
}

// Searches the whole pool rather than active_, because tweens inside sequences are dropped from
// that list. A child that belongs to the object takes its whole sequence with it.
void TweenManager::OnObjectDestroyed(GameObject* go) {
  if (!keyed_.contains(go)) return;
  if (Keyed(go)) {
    for (uint32_t i = 0; i < size_; ++i) {
      const TweenRecord& r = R(i);
      if (r.live && r.key == go) KillRecord(r.parent != kNoTween ? r.parent : i);
    }
  }
  // A later object may be made at the same address.
  keyed_.erase(go);
}

// Only tweens on a member of this component are ended; those that move the object's transform have
// no member and go on.
void TweenManager::OnComponentDestroyed(Component* c) {
  if (!Keyed(c->gameObject())) return;
  const ObjectId id = c->id();
  for (uint32_t i = 0; i < size_; ++i) {
    const TweenRecord& r = R(i);
    if (r.live && r.member && r.targetId == id) KillRecord(r.parent != kNoTween ? r.parent : i);
  }
}

// Sequences and callbacks have no target of their own. A sequence checks its tweens one by one as
// it reaches them.
bool TweenManager::TargetAlive(const TweenRecord& r) const {
  return r.kind != TweenKind::Tweener || Object::IsAlive(r.targetId);
}

// ---- Playing ----

void TweenManager::Capture(TweenRecord& r) {
  r.started = true;
  if (IsRotation(r.property)) {
    // Relative and beyond-360 turns play Euler angles literally; the rest take the short arc.
    r.slerp = !r.eulerTarget || (!r.relative && r.rotateMode == RotateMode::Fast);
    // slerp must be set before this call, since ReadValue uses it to choose between four
    // quaternion and three Euler numbers.
    ReadValue(r, r.from);
    if (r.slerp) {
      Quat a{r.from[0], r.from[1], r.from[2], r.from[3]};
      Quat b = r.eulerTarget ? Quat::Euler(r.to[0], r.to[1], r.to[2])
                             : Quat{r.to[0], r.to[1], r.to[2], r.to[3]}.Normalized();
      // The arc is fixed for the tween's life: measure it once, along the shorter way.
      float cosArc = Quat::Dot(a, b);
      // A quaternion and its negative are the same orientation, and a positive dot product means
      // the shorter way. From 350 to 10 degrees about one axis the half angles are 175 and 5, so
      // the product is cos 170, about -0.985. Flipped, the arc is 10 degrees, which is a turn of
      // 20.
      if (cosArc < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        cosArc = -cosArc;
      }
      PutQuat(r.end, b);
      // For nearly equal ends the sine is close to 0 and its inverse would blow up. An arc of 0
      // tells RenderTweener to blend plainly.
      r.arc = cosArc > 0.9995f ? 0.0f : std::acos(cosArc);
      r.invSinArc = r.arc > 0.0f ? 1.0f / std::sin(r.arc) : 0.0f;
      return;
    }
  } else {
    ReadValue(r, r.from);
  }
  for (int i = 0; i < 4; ++i) r.end[i] = r.relative ? r.from[i] + r.to[i] : r.to[i];
}

void TweenManager::RenderTweener(TweenRecord& r, int loopIndex, float t) {
  if (r.loopType == LoopType::Yoyo && (loopIndex & 1)) t = 1.0f - t;
  const float e = EaseValue(r.ease, mathf::Clamp01(t));
  float v[4];
  if (r.slerp) {
    float s0 = 1.0f - e, s1 = e;  // nearly equal ends: a plain blend, renormalised on write
    if (r.arc > 0.0f) {
      s0 = std::sin(s0 * r.arc) * r.invSinArc;
      s1 = std::sin(s1 * r.arc) * r.invSinArc;
    }
    for (int i = 0; i < 4; ++i) v[i] = r.from[i] * s0 + r.end[i] * s1;
  } else {
    // This form lands exactly on both ends.
    for (int i = 0; i < 4; ++i) v[i] = r.from[i] * (1.0f - e) + r.end[i] * e;
  }
  WriteValue(r, v);
}

// Turns the entries into start times and a total length. Append A of 1 s, Join B of 2 s, a pause
// of 0.5 s and Append C of 1 s give starts 0, 0 and 2.5 and a length of 3.5 s.
void TweenManager::Layout(uint32_t sequence) {
  TweenRecord& s = R(sequence);
  float duration = 0.0f;
  float lastStart = 0.0f;
  s.children.clear();
  for (const SequenceEntry& e : s.entries) {
    if (e.interval) {
      // A Join after a pause therefore starts together with the pause, not after it.
      lastStart = duration;
      duration += e.seconds;
      continue;
    }
    TweenRecord& c = R(e.index);
    const float start = e.place == SequencePlace::Append ? duration
                        : e.place == SequencePlace::Join ? lastStart
                                                         : std::max(0.0f, e.seconds);
    c.startInParent = start;
    lastStart = start;
    duration = std::max(duration, start + Span(c));
    s.children.push_back(e.index);
  }
  // Start order, so that a tween that starts where another ends reads that end.
  std::stable_sort(s.children.begin(), s.children.end(), [this](uint32_t a, uint32_t b) {
    return R(a).startInParent < R(b).startInParent;
  });
  s.duration = duration;
}

// Children are not captured here: each reads its start value when the sequence first reaches it,
// after earlier children have moved the object.
void TweenManager::Begin(uint32_t index) {
  TweenRecord& r = R(index);
  if (r.kind == TweenKind::Sequence) {
    Layout(index);
    r.started = true;
  } else {
    Capture(r);
  }
}

// Draws a child at its own time, measured after its start and delay. With a duration of 1 s and
// two loops, 1.25 s gives loop 1 at t = 0.25. At 2 s the division gives 2, which min turns back
// into loop 1, so t is 1.
void TweenManager::RenderChild(uint32_t child, float local) {
  TweenRecord& c = R(child);
  if (!c.started) Capture(c);
  const int loops = FiniteLoops(c);
  const float full = c.duration * loops;
  const bool done = local + kTimeTolerance >= full;
  if (done) local = full;
  int loop = loops - 1;
  float t = 1.0f;
  // Without a duration the values set above stand: the end of the last loop.
  if (c.duration > 0.0f) {
    loop = std::min(static_cast<int>(local / c.duration), loops - 1);
    t = (local - loop * c.duration) / c.duration;
  }
  RenderTweener(c, loop, t);
  if (done) {
    // Marked before the callback runs. The callback is called in place rather than moved out,
    // because it runs again in the sequence's next loop.
    c.doneInParent = true;
    if (c.onComplete) c.onComplete();
  }
}

// Draws the children due at this time, in start order, passing over those already done in this
// loop. A long frame thus still runs every child it crosses, each to its end. A dead target kills
// the whole sequence, so callers must check that it is alive afterwards.
void TweenManager::RenderSequence(uint32_t sequence, float time) {
  const uint32_t generation = R(sequence).generation;
  const size_t count = R(sequence).children.size();
  for (size_t i = 0; i < count; ++i) {
    TweenRecord& c = R(R(sequence).children[i]);
    if (c.doneInParent) continue;
    if (time + kTimeTolerance < c.startInParent) break;  // children are in start order
    if (c.kind == TweenKind::Callback) {
      c.doneInParent = true;
      c.onComplete();
    } else {
      const float local = time - c.startInParent - c.delay;
      // Skips rather than stops, because the order covers starts but not delays: a later child may
      // already be due.
      if (local + kTimeTolerance < 0.0f) continue;
      if (!TargetAlive(c)) {
        KillRecord(sequence);
        return;
      }
      RenderChild(R(sequence).children[i], std::max(0.0f, local));
    }
    if (!Alive(sequence, generation)) return;  // a callback killed it
  }
}

// Prepares the next loop by clearing the done marks and writing back start values. If one child
// moves x from 0 to 1 and the next from 1 to 2, x is set to 1 and then to 0. The children stay
// started, so later loops reuse the values captured in the first.
void TweenManager::RewindSequence(uint32_t sequence) {
  TweenRecord& s = R(sequence);
  // Backwards, so that the earliest tween of a property puts back the first start value.
  for (size_t i = s.children.size(); i-- > 0;) {
    TweenRecord& c = R(s.children[i]);
    c.doneInParent = false;
    if (c.kind != TweenKind::Tweener || !c.started) continue;
    if (!TargetAlive(c)) {
      KillRecord(sequence);
      return;
    }
    RenderTweener(c, 0, 0.0f);
  }
}

// Takes the callback out and ends the record before calling it. The callback thus finds the tween
// already inactive, and can kill or start tweens on the same object without touching this one.
void TweenManager::Finish(uint32_t index) {
  std::function<void()> action = std::move(R(index).onComplete);
  KillRecord(index);
  if (action) action();
}

// Jumps to the end and runs the completion callback. A sequence first runs what is left of its
// current loop; further loops are not played.
void TweenManager::CompleteNow(uint32_t index) {
  Enter();
  TweenRecord& r = R(index);
  const uint32_t generation = r.generation;
  if (!TargetAlive(r)) {
    KillRecord(index);
    Leave();
    return;
  }
  if (!r.started) Begin(index);
  if (r.kind == TweenKind::Sequence) {
    RenderSequence(index, r.duration);
  } else {
    // With a finite count the last loop is drawn, so a two-loop Yoyo ends on its start value. An
    // endless tween ends at the end of its current loop.
    RenderTweener(r, r.loops > 0 ? r.loops - 1 : r.loopIndex, 1.0f);
  }
  // Completing a sequence can run callbacks that kill it, or find a dead target; then its own
  // callback does not run.
  if (Alive(index, generation)) Finish(index);
  Leave();
}

// Moves a tween or sequence that has no parent on by dt: first the delay, then the start, then as
// many loops as fit in the time. Callers must be between Enter and Leave, so that the record is
// not reset if a callback kills it.
void TweenManager::Advance(uint32_t index, float dt) {
  TweenRecord& r = R(index);  // records never move, so this stays valid through callbacks
  const uint32_t generation = r.generation;
  r.advanced = true;
  if (r.delayLeft > 0.0f) {
    r.delayLeft -= dt;
    if (r.delayLeft > kTimeTolerance) return;
    // The part of the frame beyond the delay is played. With 0.010 s left and a frame of 0.016 s,
    // the tween starts 0.006 s in.
    dt = std::max(0.0f, -r.delayLeft);
    r.delayLeft = 0.0f;
  }
  if (!TargetAlive(r)) {
    KillRecord(index);
    return;
  }
  if (!r.started) Begin(index);
  r.loopTime += dt;
  // One pass per loop that ends in this frame. With a duration of 0.1 s and loopTime at 0.25 s,
  // two loops end and the third is drawn at 0.05 s.
  for (;;) {
    const bool sequence = r.kind == TweenKind::Sequence;
    // False whenever the duration is 0, so the division below has a positive divisor.
    if (r.loopTime + kTimeTolerance < r.duration) {
      if (sequence) {
        RenderSequence(index, r.loopTime);
      } else {
        RenderTweener(r, r.loopIndex, r.loopTime / r.duration);
      }
      return;
    }
    // This loop ends within the frame.
    if (sequence) {
      RenderSequence(index, r.duration);
      if (!Alive(index, generation)) return;
    } else {
      RenderTweener(r, r.loopIndex, 1.0f);
    }
    ++r.loopIndex;
    // A loop count of -1 fails the first test, so an endless tween does not finish here.
    if (r.loops >= 0 && r.loopIndex >= r.loops) {
      Finish(index);
      return;
    }
    // Carries the rest into the next loop so that long runs do not drift. The tolerance may end a
    // loop slightly early, and max keeps that from giving a negative time.
    r.loopTime = r.duration > 0.0f ? std::max(0.0f, r.loopTime - r.duration) : 0.0f;
    if (sequence) {
      RewindSequence(index);
      if (!Alive(index, generation)) return;
    }
    if (r.duration <= 0.0f) return;  // empty loops: one per frame
  }
}

void TweenManager::Tick(World& world, float dt) {
  Enter();
  const int64_t frame = world.time().frameCount;
  // Tweens made from here on are appended past `n` and first advance next frame.
  const size_t n = active_.size();
  for (size_t i = 0; i < n; ++i) {
    const TweenHandle h = active_[i];
    const TweenRecord* r = Get(h);
    // Tweens made earlier in this same frame wait as well, which leaves the rest of that frame to
    // set them up or add them to a sequence.
    if (!r || r->parent != kNoTween || r->createdFrame == frame) continue;
    Advance(h.index, dt);
  }
  // Dropping dead handles and children waits until the loop is over, because removing them earlier
  // would shift the entries still to be visited.
  if (activeStale_) {
    activeStale_ = false;
    std::erase_if(active_, [this](const TweenHandle& h) {
      const TweenRecord* r = Get(h);
      return !r || r->parent != kNoTween;
    });
  }
  Leave();
}

}  // namespace engine
