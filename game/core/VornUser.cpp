#include "game/core/VornUser.h"

#include "engine/prefs/Prefs.h"
#include "engine/trace/Trace.h"
#include "game/core/GameSound.h"
#include "game/core/MainClient.h"

namespace {

// The prefix is read anew at every access, so a designer change of the project name applies.
std::string Prefix() {
  MainClient* app = MainClient::ins();
  return app ? app->projectName : std::string("GAME");
}

}  // namespace

std::string VornUser::LevelKey() { return Prefix() + "_LEVELID"; }
std::string VornUser::GoldKey() { return Prefix() + "_GOLDNUM"; }

void VornUser::Init() {
  engine::PrefStore& store = engine::Prefs::Instance();
  levelId = store.GetInt(LevelKey(), 1);
  goldCount = store.GetInt(GoldKey(), 0);
}

void VornUser::addLevel() {
  levelId += 1;
  SaveUser();
}

void VornUser::AddGold(int count) {
  goldCount += count;
  SaveGold();
}

void VornUser::SaveUser() { engine::Prefs::Instance().SetInt(LevelKey(), levelId); }

void VornUser::SaveGold() { goldDirty_ = true; }

void VornUser::FlushGold() {
  if (!goldDirty_) return;
  goldDirty_ = false;
  engine::Prefs::Instance().SetInt(GoldKey(), goldCount);
  engine::Trace::Global().Record("gold").Int("value", goldCount);
  GameSound::Play(this, GameSound::kCoins);
}

void VornUser::OnApplicationQuit() {
  FlushGold();
  VornMonoSingleton<VornUser>::OnApplicationQuit();
}

void VornUser::OnDestroy() {
  FlushGold();
  VornMonoSingleton<VornUser>::OnDestroy();
}

void VornUser::ClearUser() {
  engine::PrefStore& store = engine::Prefs::Instance();
  store.DeleteKey(LevelKey());
  store.DeleteKey(GoldKey());
}
