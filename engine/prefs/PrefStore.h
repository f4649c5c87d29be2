#pragma once
#include <string_view>

namespace engine {

/// A key-value store of integer preferences (the player's saved progress).
/// Values are 32-bit at this interface; a store may keep them wider.
/// Every SetInt/DeleteKey/DeleteAll is visible to the next read at once.
class PrefStore {
 public:
  virtual ~PrefStore() = default;

  /// The stored value, or `defaultValue` when `key` is absent.
  virtual int GetInt(std::string_view key, int defaultValue = 0) const = 0;
  virtual void SetInt(std::string_view key, int value) = 0;
  virtual bool HasKey(std::string_view key) const = 0;
  /// Removes `key`; absent keys are left alone.
  virtual void DeleteKey(std::string_view key) = 0;
  virtual void DeleteAll() = 0;
};

}  // namespace engine
