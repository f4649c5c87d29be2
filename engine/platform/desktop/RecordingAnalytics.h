/*
 * Stands in for analytics in a test: calls go to an optional shared journal, while progression and
 * ad events are also kept in full in public lists. A journal line carries at most one argument,
 * the progress or the placement, so checks on the other values read the lists. The tracking answer
 * is steered by public fields, which must be set before the request.
 */
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/desktop/SdkJournal.h"
#include "engine/platform/sdk/Analytics.h"

namespace engine {

/// The analytics SDK of tests: keeps every event, journals every call, and answers the
/// tracking request with the outcome it is given (at once, or when the test says).
class RecordingAnalytics final : public Analytics {
 public:
  // The strings are copies, as the event's views may end with the call. The defaulted equality
  // compares every field, so a test can match a whole expected event.
  struct Progression {
    ProgressionStatus status;
    std::string progress;
    std::optional<int> score;
    bool operator==(const Progression&) const = default;
  };
  struct Ad {
    AnalyticsAdAction action;
    AnalyticsAdType type;
    std::string sdkName;
    std::string placement;
    NoAdReason reason;
    bool operator==(const Ad&) const = default;
  };

  explicit RecordingAnalytics(SdkJournal* journal = nullptr) : journal_(journal) {}

  void UseAppVersionAsBuild() override { Note("UseAppVersionAsBuild"); }
  void Initialize() override {
    Note("Initialize");
    initialized_ = true;
  }
  bool IsInitialized() const override { return initialized_; }
  void RequestTrackingAuthorization(TrackingAuthorizationListener* listener) override {
    Note("RequestTrackingAuthorization");
    // Stored before the answer and not cleared by it, so it still points to the last listener
    // afterwards, or is null if null was passed.
    pendingListener = listener;
    if (answerAtOnce && listener) listener->OnTrackingAuthorization(outcome);
  }
  void SubscribeAdRevenue(AdNetwork&) override { Note("SubscribeAdRevenue"); }
  void ProgressionEvent(ProgressionStatus status, std::string_view progress,
                        std::optional<int> score) override {
    Note("ProgressionEvent", progress);
    progressions.push_back({status, std::string(progress), score});
  }
  void AdEvent(AnalyticsAdAction action, AnalyticsAdType type, std::string_view sdkName,
               std::string_view placement, NoAdReason reason) override {
    Note("AdEvent", placement);
    ads.push_back({action, type, std::string(sdkName), std::string(placement), reason});
  }

  /// The tracking outcome, and whether it comes inside the request.
  TrackingStatus outcome = TrackingStatus::Denied;
  // When false, the test answers later by calling pendingListener, which is not owned and must
  // still be alive then.
  bool answerAtOnce = true;
  TrackingAuthorizationListener* pendingListener = nullptr;

  std::vector<Progression> progressions;
  std::vector<Ad> ads;

 private:
  void Note(std::string_view call, std::string_view argument = {}) {
    if (journal_) journal_->Add("analytics", call, argument);
  }
  SdkJournal* journal_;
  bool initialized_ = false;
};

}  // namespace engine
