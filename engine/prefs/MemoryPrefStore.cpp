#include "engine/prefs/MemoryPrefStore.h"

namespace engine {

int MemoryPrefStore::GetInt(std::string_view key, int defaultValue) const {
  auto it = values_.find(key);
  return it == values_.end() ? defaultValue : ClampPrefValue(it->second);
}

void MemoryPrefStore::SetInt(std::string_view key, int value) {
  auto it = values_.find(key);
  if (it == values_.end())
    values_.emplace(std::string(key), value);
  else
    it->second = value;
  TracePrefWrite(key, value);
}

bool MemoryPrefStore::HasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

void MemoryPrefStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  TracePrefDelete(key);
}

void MemoryPrefStore::DeleteAll() {
  for (const auto& [key, value] : values_) TracePrefDelete(key);
  values_.clear();
}

}  // namespace engine
