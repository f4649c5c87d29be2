#pragma once
#include <cstdint>

namespace engine {

/// Names one routine of a RoutineScheduler. A cheap value: a slot and the generation it had
/// when the routine started, so a handle to a finished or cancelled routine reads as stale.
struct RoutineHandle {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0: names no routine

  bool valid() const { return generation != 0; }
  constexpr bool operator==(const RoutineHandle&) const = default;
};

}  // namespace engine
