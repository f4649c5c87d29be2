/*
 * Forwards the static preference calls to the current RunContext, which owns the store and makes
 * an in-memory one on first access while none is set.
 */
#include "engine/prefs/Prefs.h"

#include "engine/prefs/MemoryPrefStore.h"
#include "engine/run/RunContext.h"

namespace engine {

PrefStore& RunContext::prefs() {
  if (!prefs_) prefs_ = std::shared_ptr<PrefStore>(std::make_shared<MemoryPrefStore>());
  return *static_cast<PrefStore*>(prefs_.get());
}

void RunContext::SetPrefs(std::unique_ptr<PrefStore> store) { prefs_ = std::move(store); }

PrefStore& Prefs::Instance() { return RunContext::Current().prefs(); }

void Prefs::Set(std::unique_ptr<PrefStore> store) {
  RunContext::Current().SetPrefs(std::move(store));
}

}  // namespace engine
