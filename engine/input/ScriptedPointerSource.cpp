#include "engine/input/ScriptedPointerSource.h"

#include <algorithm>

namespace engine {

ScriptedPointerSource& ScriptedPointerSource::Add(int64_t frame, PointerEvent event) {
  auto at = std::upper_bound(events_.begin() + static_cast<std::ptrdiff_t>(next_), events_.end(),
                             frame, [](int64_t f, const Timed& t) { return f < t.frame; });
  events_.insert(at, Timed{frame, event});
  return *this;
}

void ScriptedPointerSource::Poll(int64_t frame, std::vector<PointerEvent>& out) {
  while (next_ < events_.size() && events_[next_].frame <= frame) {
    out.push_back(events_[next_].event);
    ++next_;
  }
}

}  // namespace engine
