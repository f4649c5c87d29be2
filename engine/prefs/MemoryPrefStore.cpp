/*
 * Keeps preferences in a map and traces each write and removal. Changed then traces the save at
 * once, or leaves a mark for the outermost EndBatch to act on.
 */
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
  TracePrefWrite(run().trace(), key, value);
  Changed();
}

bool MemoryPrefStore::HasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

void MemoryPrefStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  TracePrefDelete(run().trace(), key);
  Changed();
}

void MemoryPrefStore::DeleteAll() {
  if (values_.empty()) return;
  // The keys are traced while the map still holds them.
  for (const auto& [key, value] : values_) TracePrefDelete(run().trace(), key);
  values_.clear();
  Changed();
}

void MemoryPrefStore::Changed() {
  if (batchDepth_ > 0)
    changedInBatch_ = true;
  else
    TracePrefSaved(run().trace());
}

void MemoryPrefStore::EndBatch() {
  // An unmatched call is ignored. At depth 2 the first call only lowers it to 1; the second
  // reaches 0 and traces one save if anything changed.
  if (batchDepth_ == 0 || --batchDepth_ > 0) return;
  if (changedInBatch_) TracePrefSaved(run().trace());
  changedInBatch_ = false;
}

}  // namespace engine
