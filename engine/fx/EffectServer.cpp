/*
 * Plays named effects by splitting each into particles, a view shake and a squash, then ages all
 * three once per Tick. Play and PlayAt look the name up in the server's own copy of the bank and
 * pass it to Emit, which finds a starting place for each emitter in its own space. Anchors are
 * stored in pixels and turned into screen units every Tick, so particles in flight follow them.
 * SetBank must come first, since without effects both playing and ticking return at once.
 */
#include "engine/fx/EffectServer.h"

#include <algorithm>

#include "engine/camera/Camera.h"
#include "engine/input/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

void EffectServer::Attach(World& world) {
  world_ = &world;
  world.AddSystem(Phase::Render, this);
  world.SetService<EffectServer>(this);
}

void EffectServer::Detach(World& world) {
  world.RemoveSystem(this);
  // The service is withdrawn only if it is still this server, so another one registered since then
  // stays.
  if (world.GetService<EffectServer>() == this) world.SetService<EffectServer>(nullptr);
  world_ = nullptr;
}

// Gives each distinct shape name a slot in order of first use and writes it into the copied
// emitters, so particles carry a byte and not a string. With 16 names taken, a new one gets slot
// 15.
void EffectServer::SetBank(const EffectBank& bank) {
  bank_ = bank;
  shapes_.clear();
  for (EffectSettings& fx : bank_.effectsToFill()) {
    for (EmitterSettings& e : fx.emitters) {
      auto it = std::find(shapes_.begin(), shapes_.end(), e.shape);
      if (it == shapes_.end() && shapes_.size() < kMaxShapes) {
        shapes_.push_back(e.shape);
        // Adding to the vector invalidates `it`, so it is taken anew.
        it = shapes_.end() - 1;
      }
      e.shapeSlot =
          static_cast<uint8_t>(it == shapes_.end() ? kMaxShapes - 1 : it - shapes_.begin());
    }
  }
  // Live particles hold slots of the old shape list and would be drawn with the wrong shapes.
  Clear();
}

void EffectServer::Clear() {
  particles_.Clear();
  shake_ = CameraShake{};
  squashes_.Clear();
}

void EffectServer::Play(std::string_view name, const GameObject* at) {
  if (!hasBank()) return;
  const EffectSettings* fx = bank_.Find(name);
  if (!fx) return;
  const Vec3 place = at ? at->transform()->position() : Vec3{};
  // The squash is started here and not in Emit, because only Play knows the figure. Kick ignores a
  // null one.
  if (fx->squash != 0.0f) squashes_.Kick(at, fx->squash, fx->squashTime);
  Emit(*fx, place);
}

void EffectServer::PlayAt(std::string_view name, const Vec3& place) {
  if (!hasBank()) return;
  if (const EffectSettings* fx = bank_.Find(name)) Emit(*fx, place);
}

void EffectServer::Emit(const EffectSettings& fx, const Vec3& place) {
  // The shake comes before the emitters, so it happens even if they are all skipped below.
  if (fx.shake > 0.0f) shake_.Kick(fx.shake, fx.shakeTime);
  const Screen& screen = Screen::Of(world_);
  // On a screen of 1280 by 720 a pixel is about 1.39 units and the width about 1778, so a
  // screenAt.x of 0.5 lands at 889.
  const float unitsPerPixel = kScreenUnits / static_cast<float>(screen.height());
  const float width = static_cast<float>(screen.width()) * unitsPerPixel;
  for (const EmitterSettings& e : fx.emitters) {
    if (e.space == ParticleSpace::World) {
      particles_.Emit(e, place);
      continue;
    }
    int anchor = -1;
    if (!e.to.empty()) {
      anchor = AnchorIndex(e.to);
      if (anchor < 0) continue;  // nowhere to fly to on this screen
    }
    Vec3 at;
    if (e.hasScreenAt) {
      at = {e.screenAt.x * width, e.screenAt.y * kScreenUnits, 0.0f};
    } else {
      const Camera* camera = Camera::main(world_);
      if (!camera) continue;
      const Vec3 p = camera->WorldToScreenPoint(place);
      if (p.z <= 0.0f) continue;  // behind the camera
      at = {p.x * unitsPerPixel, p.y * unitsPerPixel, 0.0f};
    }
    particles_.Emit(e, at, anchor);
  }
}

int EffectServer::AnchorIndex(std::string_view name) const {
  for (size_t i = 0; i < anchors_.size(); ++i) {
    if (anchors_[i].set && anchors_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

// Every slot is searched for the name before a free one is used, so a name never takes two slots.
void EffectServer::SetAnchor(std::string_view name, const Vec2& pixels) {
  Anchor* free = nullptr;
  for (Anchor& a : anchors_) {
    if (a.name == name) {
      a.pixels = pixels;
      a.set = true;
      return;
    }
    if (!free && a.name.empty()) free = &a;
  }
  if (!free) return;
  free->name = name;  // once per anchor name: later moves reuse the slot
  free->pixels = pixels;
  free->set = true;
}

void EffectServer::ClearAnchor(std::string_view name) {
  for (Anchor& a : anchors_) {
    // The name stays, so the slot remains reserved and its index keeps its meaning. Particles
    // already flying there carry on to the last place set; new ones are not emitted.
    if (a.name == name) a.set = false;
  }
}

void EffectServer::Tick(World& world, float dt) {
  if (!hasBank()) return;
  const float unitsPerPixel = kScreenUnits / static_cast<float>(Screen::Of(&world).height());
  for (size_t i = 0; i < anchors_.size(); ++i) {
    // Converted on each tick, since the screen's height may have changed.
    anchorUnits_[i] = anchors_[i].pixels * unitsPerPixel;
  }
  particles_.Update(dt, anchorUnits_.data(), anchorUnits_.size());
  shake_.Update(dt);
  squashes_.Update(dt);
}

}  // namespace engine
