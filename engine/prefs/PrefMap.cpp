/*
 * Narrows stored values to int and writes the trace records for preference changes and saves.
 */
#include "engine/prefs/PrefMap.h"

#include <limits>

#include "engine/trace/Trace.h"

namespace engine {

int ClampPrefValue(int64_t value) {
  constexpr int64_t lo = std::numeric_limits<int>::min();
  constexpr int64_t hi = std::numeric_limits<int>::max();
  // Clamped before the cast, which could not hold the number otherwise: 3000000000 gives
  // 2147483647.
  return static_cast<int>(value < lo ? lo : (value > hi ? hi : value));
}

void TracePrefWrite(Trace& trace, std::string_view key, int64_t value) {
  trace.Record("pref").Str("key", key).Int("value", value);
}

void TracePrefDelete(Trace& trace, std::string_view key) {
  trace.Record("pref").Str("key", key).Raw("value", "null");
}

void TracePrefSaved(Trace& trace) { trace.Record("saved"); }

}  // namespace engine
