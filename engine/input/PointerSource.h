#pragma once
#include <cstdint>
#include <vector>

#include "engine/input/PointerEvent.h"

namespace engine {

/// Where pointer events come from: a script in headless runs, the window later.
class PointerSource {
 public:
  virtual ~PointerSource() = default;
  /// Appends, in the order they happened, the events that arrived up to frame `frame`
  /// and were not reported before.
  virtual void Poll(int64_t frame, std::vector<PointerEvent>& out) = 0;
};

}  // namespace engine
