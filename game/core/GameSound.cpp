#include "game/core/GameSound.h"

#include "engine/audio/AudioServer.h"
#include "engine/fx/EffectServer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace {

engine::AudioServer* AudioOf(const engine::Component* from) {
  engine::World* w = from ? from->world() : nullptr;
  if (!w) w = engine::World::current();
  return w ? w->GetService<engine::AudioServer>() : nullptr;
}

// Where a moment shows: the figure of the object that started it (a player's body moves
// away from the player's own object, so a child figure counts), else the object itself.
const engine::GameObject* PlaceOf(const engine::Component* from) {
  const engine::GameObject* go = from ? from->gameObject() : nullptr;
  if (!go || go->GetComponent<engine::SkinnedMeshRenderer>()) return go;
  for (const engine::Transform* child : go->transform()->children()) {
    if (child->gameObject()->GetComponent<engine::SkinnedMeshRenderer>()) {
      return child->gameObject();
    }
  }
  return go;
}

}  // namespace

void GameSound::Play(const engine::Component* from, std::string_view name) {
  engine::World* w = from ? from->world() : nullptr;
  if (!w) w = engine::World::current();
  if (!w) return;
  if (auto* audio = w->GetService<engine::AudioServer>()) audio->Play(name);
  if (auto* effects = w->GetService<engine::EffectServer>()) effects->Play(name, PlaceOf(from));
}

void GameSound::PlayMusic(const engine::Component* from, std::string_view name) {
  if (engine::AudioServer* audio = AudioOf(from)) audio->PlayMusic(name);
}
