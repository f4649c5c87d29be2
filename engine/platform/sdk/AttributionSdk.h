#pragma once
#include <memory>
#include <string_view>
#include "engine/run/RunBound.h"

namespace engine {

enum class AttributionEnvironment { Sandbox, Production };

/// The attribution SDK as the game uses it: one start with the app's token.
class AttributionSdk : public RunBound {
 public:
  virtual ~AttributionSdk() = default;
  virtual void Start(std::string_view appToken, AttributionEnvironment environment) = 0;
};

}  // namespace engine
