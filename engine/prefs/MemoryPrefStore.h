#pragma once
#include "engine/prefs/PrefMap.h"
#include "engine/prefs/PrefStore.h"

namespace engine {

/// Preferences that live only as long as the object (tests, or when no file can be written).
class MemoryPrefStore final : public PrefStore {
 public:
  int GetInt(std::string_view key, int defaultValue = 0) const override;
  void SetInt(std::string_view key, int value) override;
  bool HasKey(std::string_view key) const override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;
  void BeginBatch() override { ++batchDepth_; }
  void EndBatch() override;

 private:
  /// A change is "saved" when it is made, or when its batch ends.
  void Changed();

  PrefMap values_;
  int batchDepth_ = 0;
  bool changedInBatch_ = false;
};

}  // namespace engine
