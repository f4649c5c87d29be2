#pragma once
#include <cstdint>
#include <span>
#include <string_view>

namespace engine {

/// A handle to an object on the Android side. It does not keep the object alive (an AndroidRef
/// does); once the object is gone its generation no longer matches and the bridge refuses it
/// instead of reaching another object that reuses the slot. Index 0 is none.
struct AndroidObject {
  uint32_t index = 0;
  uint32_t generation = 0;

  bool isNone() const { return index == 0; }
  friend bool operator==(AndroidObject a, AndroidObject b) {
    return a.index == b.index && a.generation == b.generation;
  }
};

enum class AndroidKind : uint8_t { Null, Bool, Int, Long, Float, Double, String, Object };

/// One argument of a bridge call, or the plain view of a result. Strings are borrowed: they
/// stay valid for the call they are passed to, and a receiver copies what it keeps.
class AndroidValue {
 public:
  /// Null.
  AndroidValue() = default;

  static AndroidValue Bool(bool v) {
    AndroidValue x(AndroidKind::Bool);
    x.integer_ = v ? 1 : 0;
    return x;
  }
  /// A 32-bit Java int.
  static AndroidValue Int(int32_t v) {
    AndroidValue x(AndroidKind::Int);
    x.integer_ = v;
    return x;
  }
  /// A 64-bit Java long.
  static AndroidValue Long(int64_t v) {
    AndroidValue x(AndroidKind::Long);
    x.integer_ = v;
    return x;
  }
  static AndroidValue Float(float v) {
    AndroidValue x(AndroidKind::Float);
    x.real_ = v;
    return x;
  }
  static AndroidValue Double(double v) {
    AndroidValue x(AndroidKind::Double);
    x.real_ = v;
    return x;
  }
  static AndroidValue String(std::string_view v) {
    AndroidValue x(AndroidKind::String);
    x.text_ = v;
    return x;
  }
  /// An object handle; none passes as Java null.
  static AndroidValue Object(AndroidObject v) {
    if (v.isNone()) return AndroidValue();
    AndroidValue x(AndroidKind::Object);
    x.object_ = v;
    return x;
  }

  AndroidKind kind() const { return kind_; }
  bool isNull() const { return kind_ == AndroidKind::Null; }
  bool is(AndroidKind k) const { return kind_ == k; }

  // Each reader gives the value of its own kind and a zero of every other kind.
  bool asBool() const { return kind_ == AndroidKind::Bool && integer_ != 0; }
  int32_t asInt() const { return kind_ == AndroidKind::Int ? static_cast<int32_t>(integer_) : 0; }
  int64_t asLong() const { return kind_ == AndroidKind::Long ? integer_ : 0; }
  float asFloat() const { return kind_ == AndroidKind::Float ? static_cast<float>(real_) : 0.0f; }
  double asDouble() const { return kind_ == AndroidKind::Double ? real_ : 0.0; }
  std::string_view asString() const {
    return kind_ == AndroidKind::String ? text_ : std::string_view();
  }
  AndroidObject asObject() const {
    return kind_ == AndroidKind::Object ? object_ : AndroidObject();
  }

 private:
  explicit AndroidValue(AndroidKind kind) : kind_(kind) {}

  AndroidKind kind_ = AndroidKind::Null;
  // Plain storage rather than a union: a value is copied into small argument arrays only.
  int64_t integer_ = 0;  // bool, int, long
  double real_ = 0.0;    // float (exact in a double), double
  std::string_view text_;
  AndroidObject object_;
};

/// The arguments of one call, in order; a small array on the caller's stack serves.
using AndroidArgs = std::span<const AndroidValue>;

}  // namespace engine
