#pragma once
#include <memory>
#include <string_view>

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

}  // namespace engine
