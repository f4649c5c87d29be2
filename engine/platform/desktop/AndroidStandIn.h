#pragma once
#include <optional>

#include "engine/platform/android/AndroidName.h"
#include "engine/platform/android/AndroidResult.h"
#include "engine/platform/android/AndroidValue.h"

namespace engine {

/// The desktop stand-in of one Android class: its constructors, methods and fields answered in
/// C++, for every object of the class. A member the class lacks, or one called with arguments
/// it does not take, answers nullopt (false for a constructor); the bridge logs that once and
/// the call does nothing. A stand-in may be called from any thread the caller uses and guards
/// its own state; `self` is the object called, still referenced by the caller.
class AndroidStandIn {
 public:
  virtual ~AndroidStandIn() = default;

  virtual bool Construct(AndroidObject /*self*/, AndroidArgs /*args*/) { return false; }
  virtual std::optional<AndroidResult> Call(AndroidObject /*self*/, AndroidName /*method*/,
                                            AndroidArgs /*args*/) {
    return std::nullopt;
  }
  virtual std::optional<AndroidResult> CallStatic(AndroidName /*method*/, AndroidArgs /*args*/) {
    return std::nullopt;
  }
  virtual std::optional<AndroidResult> GetField(AndroidObject /*self*/, AndroidName /*field*/) {
    return std::nullopt;
  }
  virtual std::optional<AndroidResult> GetStaticField(AndroidName /*field*/) {
    return std::nullopt;
  }
};

}  // namespace engine
