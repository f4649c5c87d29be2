#pragma once
#include <string>
#include <utility>

#include "engine/platform/android/AndroidRef.h"
#include "engine/platform/android/AndroidValue.h"

namespace engine {

/// What a call or field read gives back: a plain value, a string it owns, or a reference to an
/// object (released with the result unless taken). Null when the call did nothing.
class AndroidResult {
 public:
  AndroidResult() = default;
  /// A plain value; strings and objects have their own constructors.
  static AndroidResult Plain(AndroidValue v) {
    AndroidResult r;
    if (!v.is(AndroidKind::String) && !v.is(AndroidKind::Object)) r.plain_ = v;
    return r;
  }
  static AndroidResult Text(std::string text) {
    AndroidResult r;
    r.plain_ = AndroidValue::String({});
    r.text_ = std::move(text);
    return r;
  }
  static AndroidResult Object(AndroidRef ref) {
    AndroidResult r;
    r.ref_ = std::move(ref);
    return r;
  }

  AndroidKind kind() const { return value().kind(); }
  bool isNull() const { return value().isNull(); }
  /// A view valid while this result lives and is not moved.
  AndroidValue value() const {
    if (!ref_.isNone()) return AndroidValue::Object(ref_.get());
    if (plain_.is(AndroidKind::String)) return AndroidValue::String(text_);
    return plain_;
  }
  /// The object reference, moved out (none when the result holds no object).
  AndroidRef TakeObject() { return std::move(ref_); }

 private:
  AndroidValue plain_;
  std::string text_;
  AndroidRef ref_;
};

}  // namespace engine
