#include "engine/sdlio/SdlLog.h"

#include <SDL.h>

namespace engine {

void SdlLog::Use() { Log::SetSink(&SdlLog::Write); }

void SdlLog::Write(LogLevel level, std::string_view text) {
  const SDL_LogPriority priority = level == LogLevel::kError  ? SDL_LOG_PRIORITY_ERROR
                                   : level == LogLevel::kWarn ? SDL_LOG_PRIORITY_WARN
                                                              : SDL_LOG_PRIORITY_INFO;
  // SDL's default priority for the application category is info: every line is shown.
  SDL_LogMessage(SDL_LOG_CATEGORY_APPLICATION, priority, "%.*s", static_cast<int>(text.size()),
                 text.data());
}

}  // namespace engine
