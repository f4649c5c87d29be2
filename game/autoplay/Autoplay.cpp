#include "game/autoplay/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/input/Screen.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/sdk/AdNetwork.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "game/characters/Dog.h"
#include "game/characters/Player.h"
#include "game/core/TransformExtensions.h"
#include "game/match/GameController.h"

namespace {

/// Where the thumb rests, as a share of the screen: low, in the middle.
constexpr engine::Vec2 kPressPoint{0.5f, 0.42f};
/// How far the thumb drags for a full deflection of the joystick, as a share of the screen's
/// width (150 pixels on a 1080-pixel-wide phone).
constexpr float kDragShareOfWidth = 150.0f / 1080.0f;
/// A dog farther than this is no worry yet. [Units: m]
constexpr float kCalmDistance = 14.0f;
/// Other runners closer than this are steered around. [Units: m]
constexpr float kPersonalSpace = 5.0f;

engine::Vec3 Flat(engine::Vec3 v) { return {v.x, 0.0f, v.z}; }

}  // namespace

Autoplay::Autoplay(engine::World& world, uint64_t seed) : Autoplay(world, seed, Settings{}) {}

Autoplay::Autoplay(engine::World& world, uint64_t seed, const Settings& settings)
    : world_(world), random_(seed ^ 0x9e3779b97f4a7c15ull), settings_(settings) {}

float Autoplay::ScreenWidth() const {
  return static_cast<float>(engine::Screen::Of(&world_).width());
}

engine::Vec2 Autoplay::PressPoint() const {
  const engine::Screen& screen = engine::Screen::Of(&world_);
  return {kPressPoint.x * static_cast<float>(screen.width()),
          kPressPoint.y * static_cast<float>(screen.height())};
}

float Autoplay::Seconds(int64_t frames) const {
  return static_cast<float>(frames) * world_.time().unscaledDeltaTime;
}

void Autoplay::Emit(std::vector<engine::PointerEvent>& out, engine::PointerPhase phase,
                    engine::Vec2 at) {
  out.push_back({phase, at});
  ++events_;
  if (phase == engine::PointerPhase::Down) hand_ = Hand::Down;
  if (phase == engine::PointerPhase::Up) hand_ = Hand::Up;
  pressAt_ = at;
}

bool Autoplay::SightIsGreen(const Player& self) const {
  engine::GameObject* sign = self.signTrans.get();
  if (!sign || !sign->activeInHierarchy()) return false;
  engine::Transform* green = TransformExtensions::GetChildByName(sign->transform(), "green");
  return green && green->gameObject()->activeInHierarchy();
}

engine::Vec3 Autoplay::AwayFromWalls(const engine::Vec3& at, engine::Vec3 dir) const {
  // Near an edge, lean back towards the middle, the more the closer.
  const engine::Vec3 centre = (arenaMin_ + arenaMax_) * 0.5f;
  const float m = settings_.wallMargin;
  const float dx = std::min(at.x - arenaMin_.x, arenaMax_.x - at.x);
  const float dz = std::min(at.z - arenaMin_.z, arenaMax_.z - at.z);
  const float closest = std::min(dx, dz);
  if (closest < m) {
    const float pull = (m - closest) / m * 2.0f;
    dir = dir + Flat(centre - at).Normalized() * pull;
  }
  return dir.Normalized();
}

engine::Vec3 Autoplay::Steer(const GameController& match, const Player& self, bool holding) const {
  const engine::Vec3 at = self.body()->position();
  if (holding) {
    // Face the nearest player still in the match.
    const Player* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (const auto& ref : match.playerList) {
      const Player* p = ref.get();
      if (!p || p == &self || p->isDead()) continue;
      const float d = engine::Vec3::Distance(at, p->body()->position());
      if (d < bestDistance) {
        bestDistance = d;
        best = p;
      }
    }
    if (best) return Flat(best->body()->position() - at).Normalized();
  }
  const Dog* dog = match.dog.get();
  engine::Vec3 dir = self.body()->forward();
  if (dog) {
    const engine::Vec3 away = Flat(at - dog->transform()->position());
    if (away.Length() < kCalmDistance) dir = away.Normalized();
  }
  // Give other runners a wide berth: a collision knocks both over.
  for (const auto& ref : match.playerList) {
    const Player* p = ref.get();
    if (!p || p == &self) continue;
    const engine::Vec3 off = Flat(at - p->body()->position());
    const float d = off.Length();
    if (d > 0.01f && d < kPersonalSpace)
      dir = dir + off * ((kPersonalSpace - d) / (d * kPersonalSpace));
  }
  return AwayFromWalls(at, Flat(dir).Normalized());
}

void Autoplay::LookAround() {
  if (lookedAt_ == world_.structureVersion()) return;
  lookedAt_ = world_.structureVersion();
  foundMatch_ = world_.FindObjectOfType<GameController>();
  panelUp_ = false;
  rewardButton_ = nextButton_ = nullptr;
  // A result panel shows its way on as an active "NextButton"; the win panel may also offer a
  // rewarded advert. The first panel that shows is the one looked at.
  for (const char* panel : {"SettlePanel", "FailPanel"}) {
    engine::GameObject* open = world_.Find(panel);
    if (!open) continue;
    panelUp_ = true;
    if (engine::Transform* reward = open->transform()->Find("RewardButton");
        reward && reward->gameObject()->activeInHierarchy()) {
      rewardButton_ = reward->gameObject()->GetComponent<engine::Button>();
    }
    if (engine::Transform* next = open->transform()->Find("NextButton");
        next && next->gameObject()->activeInHierarchy()) {
      nextButton_ = next->gameObject()->GetComponent<engine::Button>();
    }
    return;
  }
}

engine::Button* Autoplay::PanelButton() const {
  // A player offered a rewarded advert for triple gold on the win panel takes it.
  if (rewardButton_ && rewardButton_->interactable) return rewardButton_;
  return nextButton_ && nextButton_->interactable ? nextButton_ : nullptr;
}

bool Autoplay::ClickPanel(int64_t frame, std::vector<engine::PointerEvent>& out) {
  LookAround();
  if (!panelUp_) {
    seenButton_ = nullptr;
    return false;
  }
  if (hand_ == Hand::Down) {
    // The finger lifts where it went down: a press and a release on the button is a click.
    Emit(out, engine::PointerPhase::Up, pressAt_);
    return true;
  }
  engine::Button* button = PanelButton();
  if (!button) {
    seenButton_ = nullptr;
    return true;
  }
  if (button != seenButton_) {
    seenButton_ = button;
    const float wait = random_.Range(settings_.clickDelayMin, settings_.clickDelayMax);
    clickAt_ = frame + static_cast<int64_t>(wait / std::max(1e-3f, Seconds(1)));
  }
  if (frame < clickAt_) return true;
  // On the overlay canvas an element's world position is its place on screen in pixels.
  const engine::Vec3 at = button->transform()->position();
  Emit(out, engine::PointerPhase::Down, {at.x, at.y});
  clickAt_ = std::numeric_limits<int64_t>::max();
  return true;
}

void Autoplay::Poll(int64_t frame, std::vector<engine::PointerEvent>& out) {
  if (world_.run().ads().CoversScreen()) {
    covered_ = true;
    return;
  }
  if (covered_) {
    // The advert gone, the game shows again: a moment to take it in, as at a new level.
    covered_ = false;
    const int64_t look =
        static_cast<int64_t>(settings_.startDelayMin / std::max(1e-3f, Seconds(1)));
    waitUntil_ = std::max(waitUntil_, frame + look);
    if (clickAt_ != std::numeric_limits<int64_t>::max())
      clickAt_ = std::max(clickAt_, frame + look);
  }
  if (ClickPanel(frame, out)) return;
  LookAround();
  const GameController* match = foundMatch_;
  if (match != match_) {
    // A new level: look at the arena, then hesitate a little before the first touch.
    match_ = match;
    if (hand_ == Hand::Down) Emit(out, engine::PointerPhase::Up, pressAt_);
    seenButton_ = nullptr;
    const float wait = random_.Range(settings_.startDelayMin, settings_.startDelayMax);
    waitUntil_ = frame + static_cast<int64_t>(wait / std::max(1e-3f, Seconds(1)));
    releaseAt_ = -1;
    arenaMin_ = {-10, 0, -10};
    arenaMax_ = {10, 0, 10};
    std::vector<engine::BoxCollider*> boxes;
    world_.FindObjectsOfType(boxes);
    bool first = true;
    for (engine::BoxCollider* box : boxes) {
      if (!box->gameObject()->CompareTag("wall")) continue;
      const engine::Bounds b = box->bounds();
      const engine::Vec3 lo = b.center - b.extents;
      const engine::Vec3 hi = b.center + b.extents;
      if (first) {
        arenaMin_ = lo;
        arenaMax_ = hi;
        first = false;
      }
      arenaMin_ = {std::min(arenaMin_.x, lo.x), 0, std::min(arenaMin_.z, lo.z)};
      arenaMax_ = {std::max(arenaMax_.x, hi.x), 0, std::max(arenaMax_.z, hi.z)};
    }
  }
  if (!match || frame < waitUntil_) return;
  const Player* self = match->player.get();
  if (match->isEnd || !self) {
    if (hand_ == Hand::Down) Emit(out, engine::PointerPhase::Up, pressAt_);
    return;
  }
  if (hand_ == Hand::Up) {
    // Throwing: wait for the throw to play out before touching again.
    if (self->unitState == UnitState::Throw) return;
    Emit(out, engine::PointerPhase::Down, PressPoint());
    return;
  }
  const engine::GameObject* hand = self->boneTrans.get();
  const bool holding = self->isBoneHolder && hand && hand->activeSelf();
  // A figure on the ground cannot throw: letting go then would only make it stand still.
  const bool down = self->unitState == UnitState::Fall;
  if (holding && !down && SightIsGreen(*self)) {
    if (releaseAt_ < 0) {
      const float wait = random_.Range(settings_.releaseDelayMin, settings_.releaseDelayMax);
      releaseAt_ = frame + static_cast<int64_t>(wait / std::max(1e-3f, Seconds(1)));
    }
    if (frame >= releaseAt_) {
      releaseAt_ = -1;
      Emit(out, engine::PointerPhase::Up, pressAt_);
      waitUntil_ =
          frame + static_cast<int64_t>(settings_.retouchDelay / std::max(1e-3f, Seconds(1)));
      return;
    }
  } else {
    releaseAt_ = -1;
  }
  // A little wobble, changing slowly, so steering is never machine-straight.
  wobbleAngle_ =
      std::clamp(wobbleAngle_ + random_.Range(-0.05f, 0.05f), -settings_.wobble, settings_.wobble);
  engine::Vec3 dir = Steer(*match, *self, holding);
  const float c = std::cos(wobbleAngle_);
  const float s = std::sin(wobbleAngle_);
  dir = {dir.x * c - dir.z * s, 0.0f, dir.x * s + dir.z * c};
  // Stick up moves towards world +z and right towards +x, whatever the camera shows.
  const engine::Vec2 to =
      PressPoint() +
      engine::Vec2{dir.x, dir.z} * (kDragShareOfWidth * ScreenWidth() * settings_.dragShare);
  if ((to - pressAt_).Length() > 1.0f) {
    out.push_back({engine::PointerPhase::Move, to});
    ++events_;
    pressAt_ = to;
  }
}
