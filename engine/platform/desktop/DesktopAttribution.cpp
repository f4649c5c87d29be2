/*
 * Turns one attribution start into a trace line, a journal line when a journal was given, and an
 * entry in the list that starts() returns.
 */
#include "engine/platform/desktop/DesktopAttribution.h"

#include "engine/platform/sdk/Identifier.h"
#include "engine/trace/Trace.h"

namespace engine {

void DesktopAttribution::Start(std::string_view appToken, AttributionEnvironment environment) {
  const char* env = environment == AttributionEnvironment::Production ? "production" : "sandbox";
  run()
      .trace()
      .Record("sdk")
      .Str("sdk", "attribution")
      .Str("event", "Start")
      .Str("token", MaskIdentifier(appToken))
      .Str("environment", env);
  if (journal_) journal_->Add("attribution", "Start", env);
  // The token is kept whole here, copied because the view may end with the call.
  starts_.push_back({std::string(appToken), environment});
}

}  // namespace engine
