#pragma once
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/sdk/Analytics.h"
#include "engine/trace/RecentList.h"

namespace engine {

/// The analytics SDK of desktop runs: every event is a trace line ({"kind":"analytics",...})
/// and, when a directory is given, a JSON line appended to analytics.jsonl there (made
/// readable by the user only). Events sent before Initialize are dropped, as the SDK drops
/// them, with one warning. Keeps the latest lines it wrote in memory, for tests.
class DesktopAnalytics final : public Analytics {
 public:
  /// `directory` empty: no file.
  explicit DesktopAnalytics(std::filesystem::path directory = {});
  ~DesktopAnalytics() override;

  void UseAppVersionAsBuild() override;
  void Initialize() override;
  bool IsInitialized() const override { return initialized_; }
  void RequestTrackingAuthorization(TrackingAuthorizationListener* listener) override;
  void SubscribeAdRevenue(AdNetwork& network) override;
  void ProgressionEvent(ProgressionStatus status, std::string_view progress,
                        std::optional<int> score) override;
  void AdEvent(AnalyticsAdAction action, AnalyticsAdType type, std::string_view sdkName,
               std::string_view placement, NoAdReason reason) override;

  /// The latest event lines, oldest first (as written to the file).
  std::vector<std::string> lines() const { return lines_.ToVector(); }

 private:
  /// `fields` is the JSON text after the opening brace and before the closing one.
  void Write(std::string_view event, const std::string& fields);

  std::filesystem::path directory_;
  FILE* file_ = nullptr;
  bool initialized_ = false;
  bool warned_ = false;
  RecentList<std::string> lines_{512};
};

}  // namespace engine
