#include "game/core/GameSound.h"

#include "engine/audio/AudioServer.h"
#include "engine/scene/Component.h"

namespace {

engine::AudioServer* AudioOf(const engine::Component* from) {
  engine::World* w = from ? from->world() : nullptr;
  if (!w) w = engine::World::current();
  return w ? w->GetService<engine::AudioServer>() : nullptr;
}

}  // namespace

void GameSound::Play(const engine::Component* from, std::string_view name) {
  if (engine::AudioServer* audio = AudioOf(from)) audio->Play(name);
}

void GameSound::PlayMusic(const engine::Component* from, std::string_view name) {
  if (engine::AudioServer* audio = AudioOf(from)) audio->PlayMusic(name);
}
