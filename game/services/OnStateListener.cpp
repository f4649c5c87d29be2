/*
 * Turns the VPN library's callbacks, which arrive as a name and arguments, into virtual calls that
 * a subclass can override.
 */
#include "game/services/OnStateListener.h"

#include "game/services/AndroidArgKinds.h"
#include "game/services/VpnLibraryStandIn.h"

using engine::AndroidKind;
using engine::AndroidName;

namespace Common {

OnStateListener::OnStateListener() : engine::AndroidProxy(VpnLibraryStandIn::kStateListener) {}

std::optional<engine::AndroidResult> OnStateListener::Invoke(AndroidName method,
                                                             engine::AndroidArgs args) {
  static const AndroidName changed("onChanged");
  static const AndroidName permission("onPermissionChanged");
  if (method == changed && AndroidArgsAre(args, {AndroidKind::Int})) {
    onChanged(args[0].asInt());
  } else if (method == permission && AndroidArgsAre(args, {AndroidKind::Bool})) {
    onPermissionChanged(args[0].asBool());
  } else {
    // An unknown name or the wrong argument kinds gives no result, unlike the empty result of a
    // handled call.
    return std::nullopt;
  }
  return engine::AndroidResult();
}

}  // namespace Common
