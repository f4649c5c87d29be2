#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/SdkJournal.h"

namespace engine {

enum class AttributionEnvironment { Sandbox, Production };

/// The attribution SDK as the game uses it: one start with the app's token.
class AttributionSdk {
 public:
  virtual ~AttributionSdk() = default;
  virtual void Start(std::string_view appToken, AttributionEnvironment environment) = 0;

  /// The attribution SDK of the process; until Set, the desktop recorder.
  static AttributionSdk& Instance();
  static void Set(std::unique_ptr<AttributionSdk> sdk);
};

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
