#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace engine {

class Trace;

/// The in-memory copy of the preferences. Transparent comparison lets string_view
/// look-ups run without building a std::string.
using PrefMap = std::map<std::string, int64_t, std::less<>>;

/// Narrows a stored value to the 32-bit interface, saturating.
int ClampPrefValue(int64_t value);

/// Trace records for preference writes: {"kind":"pref","key":...,"value":...}.
void TracePrefWrite(Trace& trace, std::string_view key, int64_t value);
void TracePrefDelete(Trace& trace, std::string_view key);
/// {"kind":"saved"}: every change traced before it is saved.
void TracePrefSaved(Trace& trace);

}  // namespace engine
