#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/desktop/SdkJournal.h"
#include "engine/platform/sdk/AttributionSdk.h"

namespace engine {

/// The attribution SDK of desktop runs and tests: records each start (a trace line with the
/// token masked, the journal when given, and the starts themselves for tests).
class DesktopAttribution final : public AttributionSdk {
 public:
  struct StartCall {
    std::string appToken;
    AttributionEnvironment environment;
  };
  explicit DesktopAttribution(SdkJournal* journal = nullptr) : journal_(journal) {}
  void Start(std::string_view appToken, AttributionEnvironment environment) override;
  const std::vector<StartCall>& starts() const { return starts_; }

 private:
  SdkJournal* journal_;
  std::vector<StartCall> starts_;
};

}  // namespace engine
