/*
 * Holds level and gold in memory and writes them to the preference store at different moments.
 * addLevel saves at once, while AddGold only marks the gold as pending; the next flush, at the end
 * of the frame, on a level save, on quitting or on destruction, writes it. Both keys start with
 * the client's key prefix.
 */
#include "game/core/VornUser.h"

#include "engine/prefs/PrefStore.h"
#include "engine/run/RunContext.h"
#include "engine/trace/Log.h"
#include "engine/trace/Trace.h"
#include "game/core/GameSound.h"
#include "game/core/MainClient.h"
#include "game/core/SaturatingAdd.h"

std::string VornUser::LevelKeyOf(std::string_view project) {
  return std::string(project) + "_LEVELID";
}
std::string VornUser::GoldKeyOf(std::string_view project) {
  return std::string(project) + "_GOLDNUM";
}
std::string VornUser::LevelKey() { return LevelKeyOf(MainClient::KeyPrefix()); }
std::string VornUser::GoldKey() { return GoldKeyOf(MainClient::KeyPrefix()); }

void VornUser::Init() {
  engine::PrefStore& store = world()->run().prefs();
  levelId = store.GetInt(LevelKey(), 1);
  goldCount = store.GetInt(GoldKey(), 0);
  // Levels count from 1; a lower stored number (a hand-edited or wrapped file) would show
  // and be played as such.
  if (levelId < 1) {
    engine::Log::Warn("progress: stored level " + std::to_string(levelId) +
                      " is below 1; playing level 1");
    // The correction is made in memory only; the store keeps the low number until the next
    // SaveUser.
    levelId = 1;
  }
}

void VornUser::addLevel() {
  // At 2147483647 the level stays put; wrapping would give a negative number, which Init would
  // turn into level 1.
  levelId = SaturatingAdd(levelId, 1);
  SaveUser();
}

void VornUser::AddGold(int count) {
  goldCount = SaturatingAdd(goldCount, count);
  SaveGold();
}

void VornUser::SaveUser() {
  // The gold a win has paid goes with its level, so that neither reaches the disk alone.
  engine::PrefStore& store = world()->run().prefs();
  // The batch lives until the function returns, so it also spans the gold write made inside
  // FlushGold.
  engine::PrefBatch batch(store);
  store.SetInt(LevelKey(), levelId);
  FlushGold();
}

void VornUser::SaveGold() { goldDirty_ = true; }

void VornUser::FlushGold() {
  // This runs every frame; without the flag each frame would write the store, add a trace record
  // and play the coin sound.
  if (!goldDirty_) return;
  goldDirty_ = false;
  world()->run().prefs().SetInt(GoldKey(), goldCount);
  world()->run().trace().Record("gold").Int("value", goldCount);
  GameSound::Play(this, GameSound::kCoins);
}

void VornUser::OnApplicationQuit() {
  // Flush before the base call, which destroys the object and forgets the instance.
  FlushGold();
  VornMonoSingleton<VornUser>::OnApplicationQuit();
}

void VornUser::OnDestroy() {
  // After a quit the flag is already clear, so the gold is not written twice.
  FlushGold();
  VornMonoSingleton<VornUser>::OnDestroy();
}

void VornUser::ClearUser() {
  engine::PrefStore& store = world()->run().prefs();
  store.DeleteKey(LevelKey());
  store.DeleteKey(GoldKey());
}
