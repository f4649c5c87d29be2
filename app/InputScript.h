#pragma once
#include <memory>
#include <string>

#include "engine/input/ScriptedPointerSource.h"

/// Reads a pointer script: a JSON list of {"frame": N, "op": "down"|"move"|"up", "x": px,
/// "y": px} (pixels from the bottom-left), in any order. None with `error` set (the file, and
/// the parse position or the event and field) when the file is unusable.
std::unique_ptr<engine::ScriptedPointerSource> LoadInputScript(const std::string& path,
                                                               std::string& error);

/// Larger scripts are refused rather than read into memory. [Units: bytes]
inline constexpr size_t kMaxInputScriptBytes = 64u << 20;
