#pragma once
#include <cstdint>
#include <optional>

#include "engine/platform/android/AndroidProxy.h"

/// The game side of the VPN library's connection listener interface. Does nothing in every
/// method; the library calls it on its own threads.
class ShadowsocksListener : public engine::AndroidProxy {
 public:
  ShadowsocksListener();

  virtual void onStateChanged(int32_t /*state*/) {}
  virtual void onAidlServiceConnected() {}
  virtual void onAidlServiceDisconnected() {}
  virtual void trafficUpdated(int64_t /*profileId*/, int64_t /*txRate*/, int64_t /*rxRate*/,
                              int64_t /*txTotal*/, int64_t /*rxTotal*/) {}

  std::optional<engine::AndroidResult> Invoke(engine::AndroidName method,
                                              engine::AndroidArgs args) override;
};
