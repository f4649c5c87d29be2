/*
 * Plays a start-up that ends later than the call asking for it: Initialize stores the callbacks
 * and marks it pending, and Pump or a direct FinishStartUp ends it.
 */
#include "engine/platform/desktop/DesktopSocialSdk.h"

#include "engine/trace/Trace.h"

namespace engine {

void DesktopSocialSdk::Note(std::string_view call) {
  run().trace().Record("sdk").Str("sdk", "social").Str("event", call);
  if (journal_) journal_->Add("social", call);
}

void DesktopSocialSdk::Note(std::string_view call, bool value) {
  run().trace().Record("sdk").Str("sdk", "social").Str("event", call).Bool("value", value);
  if (journal_) journal_->Add("social", call, value ? "true" : "false");
}

void DesktopSocialSdk::Initialize(std::function<void()> onInitComplete,
                                  std::function<void(bool)> onHideGame) {
  Note("Initialize");
  onInitComplete_ = std::move(onInitComplete);
  onHideGame_ = std::move(onHideGame);
  pending_ = true;
}

void DesktopSocialSdk::Pump() {
  if (pending_ && finishAtPump) FinishStartUp();
}

void DesktopSocialSdk::FinishStartUp() {
  if (!pending_) return;
  // Cleared before the callback, so a Pump or FinishStartUp from inside it does not report
  // completion twice.
  pending_ = false;
  // Set before the callback, which runs on failure too and can read the result from IsInitialized.
  initialized_ = startUpSucceeds;
  if (onInitComplete_) onInitComplete_();
}

void DesktopSocialSdk::HideGame(bool isGameShown) {
  if (onHideGame_) onHideGame_(isGameShown);
}

}  // namespace engine
