#pragma once
#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"

/// The settings of one level, on the root of its template.
class Level : public engine::Component {
 public:
  /// Throw range. [Units: m]
  float maxDistance = 30.0f;
  // Carried for the designers; nothing reads them.
  float maxLength = 10.0f;
  std::vector<int32_t> followPosX;
  std::vector<int32_t> followPosY;
};
