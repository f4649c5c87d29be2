/*
 * Ties a store to its run before keeping it; the default, built on first use, goes through the
 * same setter.
 */
#include "engine/prefs/PrefStore.h"

#include "engine/prefs/MemoryPrefStore.h"
#include "engine/run/RunContext.h"

namespace engine {

PrefStore& RunContext::prefs() {
  if (!prefs_) SetPrefs(std::make_unique<MemoryPrefStore>());
  return *static_cast<PrefStore*>(prefs_.get());
}

void RunContext::SetPrefs(std::unique_ptr<PrefStore> service) {
  if (service) service->run_ = this;
  prefs_ = std::shared_ptr<PrefStore>(std::move(service));
}

}  // namespace engine
