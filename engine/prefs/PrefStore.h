#pragma once
#include <string_view>
#include "engine/run/RunBound.h"

namespace engine {

/// A key-value store of integer preferences (the player's saved progress).
/// Values are 32-bit at this interface; a store may keep them wider.
/// Every SetInt/DeleteKey/DeleteAll is visible to the next read at once.
///
/// Outside a batch each change is saved on its own; the changes made between BeginBatch and
/// the matching EndBatch are saved together, all or none (batches nest; the outermost one
/// saves). Each save is traced as {"kind":"saved"} once it is done.
class PrefStore : public RunBound {
 public:
  virtual ~PrefStore() = default;

  /// The stored value, or `defaultValue` when `key` is absent.
  virtual int GetInt(std::string_view key, int defaultValue = 0) const = 0;
  virtual void SetInt(std::string_view key, int value) = 0;
  virtual bool HasKey(std::string_view key) const = 0;
  /// Removes `key`; absent keys are left alone.
  virtual void DeleteKey(std::string_view key) = 0;
  virtual void DeleteAll() = 0;

  virtual void BeginBatch() = 0;
  virtual void EndBatch() = 0;

  /// Why the latest values are not all saved (the last save failed, or saving is off);
  /// empty while everything is saved.
  virtual std::string_view saveProblem() const { return {}; }
};

/// Saves the changes made during its lifetime together.
class PrefBatch {
 public:
  explicit PrefBatch(PrefStore& store) : store_(store) { store_.BeginBatch(); }
  ~PrefBatch() { store_.EndBatch(); }
  PrefBatch(const PrefBatch&) = delete;
  PrefBatch& operator=(const PrefBatch&) = delete;

 private:
  PrefStore& store_;
};

}  // namespace engine
