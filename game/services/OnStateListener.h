#pragma once
#include <cstdint>
#include <optional>

#include "engine/platform/android/AndroidProxy.h"

namespace Common {

/// The game side of the VPN library's state listener interface. Does nothing in every method;
/// the library calls it on its own threads.
class OnStateListener : public engine::AndroidProxy {
 public:
  OnStateListener();

  virtual void onChanged(int32_t /*state*/) {}
  virtual void onPermissionChanged(bool /*accept*/) {}

  std::optional<engine::AndroidResult> Invoke(engine::AndroidName method,
                                              engine::AndroidArgs args) override;
};

}  // namespace Common
