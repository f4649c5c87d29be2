#pragma once
#include <functional>
#include <memory>
#include "engine/run/RunBound.h"

namespace engine {

/// The social SDK as the game uses it: start-up, app-launch reports and three tracking
/// switches. Callbacks come on the main thread.
class SocialSdk : public RunBound {
 public:
  virtual ~SocialSdk() = default;

  virtual bool IsInitialized() const = 0;
  /// `onInitComplete` runs once the start-up has ended (whether or not it succeeded: ask
  /// IsInitialized); `onHideGame` runs whenever the SDK's own screens hide (false) or uncover
  /// (true) the game.
  virtual void Initialize(std::function<void()> onInitComplete,
                          std::function<void(bool isGameShown)> onHideGame) = 0;
  /// Reports an app launch.
  virtual void ActivateApp() = 0;
  virtual void SetAdvertiserTrackingEnabled(bool enabled) = 0;
  virtual void SetAutoLogAppEventsEnabled(bool enabled) = 0;
  virtual void SetAdvertiserIDCollectionEnabled(bool enabled) = 0;
  /// Once a frame on the main thread: callbacks that fall due.
  virtual void Pump() {}
};

}  // namespace engine
