#pragma once
#include <string_view>

#include "engine/trace/Log.h"

namespace engine {

/// The engine log through SDL's log: on a phone SDL hands each line to the system log
/// (Android's logcat under the application's tag), where standard error goes nowhere.
class SdlLog {
 public:
  /// Makes SDL's log the engine log's sink for the whole process.
  static void Use();
  /// One line at its level, in SDL's application category.
  static void Write(LogLevel level, std::string_view text);
};

}  // namespace engine
