#include "engine/prefs/Prefs.h"

#include "engine/prefs/MemoryPrefStore.h"

namespace engine {
namespace {

std::unique_ptr<PrefStore>& Slot() {
  static std::unique_ptr<PrefStore> store;
  return store;
}

}  // namespace

PrefStore& Prefs::Instance() {
  auto& store = Slot();
  if (!store) store = std::make_unique<MemoryPrefStore>();
  return *store;
}

void Prefs::Set(std::unique_ptr<PrefStore> store) { Slot() = std::move(store); }

}  // namespace engine
