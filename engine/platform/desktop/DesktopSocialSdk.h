#pragma once
#include <functional>
#include <string_view>

#include "engine/platform/desktop/SdkJournal.h"
#include "engine/platform/sdk/SocialSdk.h"

namespace engine {

/// The social SDK of desktop runs, and the double of tests: it records every call (a trace
/// line {"kind":"sdk","sdk":"social",...} and, when given one, the journal), and finishes its
/// start-up at the next pump, succeeding or failing as set. Tests may also end the start-up
/// or hide the game themselves.
class DesktopSocialSdk final : public SocialSdk {
 public:
  explicit DesktopSocialSdk(SdkJournal* journal = nullptr) : journal_(journal) {}

  bool IsInitialized() const override { return initialized_; }
  void Initialize(std::function<void()> onInitComplete,
                  std::function<void(bool)> onHideGame) override;
  void ActivateApp() override { Note("ActivateApp"); }
  void SetAdvertiserTrackingEnabled(bool enabled) override {
    Note("SetAdvertiserTrackingEnabled", enabled);
  }
  void SetAutoLogAppEventsEnabled(bool enabled) override {
    Note("SetAutoLogAppEventsEnabled", enabled);
  }
  void SetAdvertiserIDCollectionEnabled(bool enabled) override {
    Note("SetAdvertiserIDCollectionEnabled", enabled);
  }
  void Pump() override;

  /// Whether the start-up succeeds; and whether it ends by itself at the next pump.
  bool startUpSucceeds = true;
  bool finishAtPump = true;
  /// Already started before the game asks (as when the SDK started itself).
  void MarkInitialized() { initialized_ = true; }
  /// Ends a pending start-up now.
  void FinishStartUp();
  /// The SDK's own screen covers (false) or uncovers (true) the game.
  void HideGame(bool isGameShown);

 private:
  void Note(std::string_view call);
  void Note(std::string_view call, bool value);

  SdkJournal* journal_;
  bool initialized_ = false;
  bool pending_ = false;
  std::function<void()> onInitComplete_;
  std::function<void(bool)> onHideGame_;
};

}  // namespace engine
