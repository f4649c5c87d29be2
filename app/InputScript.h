#pragma once
#include <memory>
#include <string>

#include "engine/input/ScriptedPointerSource.h"

/// Reads a pointer script: a JSON list of {"frame": N, "op": "down"|"move"|"up", "x": px,
/// "y": px} (pixels from the bottom-left). None with `error` set when the file is unusable.
std::unique_ptr<engine::ScriptedPointerSource> LoadInputScript(const std::string& path,
                                                               std::string& error);
