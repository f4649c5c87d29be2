#pragma once
#include <cstdint>
#include <string_view>

namespace engine {

/// An interned Android class, method or field name. Interning costs a look-up (and, the first
/// time, a copy); callers on hot paths keep their names in constants, so a call compares ids and
/// builds no strings. Names live for the whole process; any thread may intern.
class AndroidName {
 public:
  /// The empty name (id 0).
  AndroidName() = default;
  explicit AndroidName(std::string_view text);

  uint32_t id() const { return id_; }
  /// The text, valid for the whole process.
  std::string_view str() const;
  bool empty() const { return id_ == 0; }

  friend bool operator==(AndroidName a, AndroidName b) { return a.id_ == b.id_; }

 private:
  uint32_t id_ = 0;
};

}  // namespace engine
