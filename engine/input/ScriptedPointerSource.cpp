#include "engine/input/ScriptedPointerSource.h"

#include <algorithm>

namespace engine {

ScriptedPointerSource& ScriptedPointerSource::Add(int64_t frame, PointerEvent event) {
  // Appended and sorted once at the next poll: a script written backwards would otherwise
  // cost one insertion into the middle per event.
  if (!events_.empty() && frame < events_.back().frame) unsorted_ = true;
  events_.push_back(Timed{frame, event});
  return *this;
}

void ScriptedPointerSource::Poll(int64_t frame, std::vector<PointerEvent>& out) {
  if (unsorted_) {
    // Stable, so that events of one frame keep the order they were added in; the part
    // already reported stays where it is.
    std::stable_sort(events_.begin() + static_cast<std::ptrdiff_t>(next_), events_.end(),
                     [](const Timed& a, const Timed& b) { return a.frame < b.frame; });
    unsorted_ = false;
  }
  while (next_ < events_.size() && events_[next_].frame <= frame) {
    out.push_back(events_[next_].event);
    ++next_;
  }
}

}  // namespace engine
