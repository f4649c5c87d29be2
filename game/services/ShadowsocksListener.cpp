/*
 * Turns the library's calls, which arrive as a method name and a list of values, into calls of
 * typed handlers. Name and argument kinds must both match before a value is read, so asInt and
 * asLong meet only values of their own kind.
 */
#include "game/services/ShadowsocksListener.h"

#include "game/services/AndroidArgKinds.h"
#include "game/services/VpnLibraryStandIn.h"

using engine::AndroidKind;
using engine::AndroidName;

ShadowsocksListener::ShadowsocksListener()
    : engine::AndroidProxy(VpnLibraryStandIn::kConnectionListener) {}

std::optional<engine::AndroidResult> ShadowsocksListener::Invoke(AndroidName method,
                                                                 engine::AndroidArgs args) {
  static const AndroidName stateChanged("onStateChanged");
  static const AndroidName connected("onAidlServiceConnected");
  static const AndroidName disconnected("onAidlServiceDisconnected");
  static const AndroidName traffic("trafficUpdated");
  constexpr AndroidKind L = AndroidKind::Long;
  if (method == stateChanged && AndroidArgsAre(args, {AndroidKind::Int})) {
    onStateChanged(args[0].asInt());
  } else if (method == connected && args.empty()) {
    onAidlServiceConnected();
  } else if (method == disconnected && args.empty()) {
    onAidlServiceDisconnected();
  } else if (method == traffic && AndroidArgsAre(args, {L, L, L, L, L})) {
    trafficUpdated(args[0].asLong(), args[1].asLong(), args[2].asLong(), args[3].asLong(),
                   args[4].asLong());
  } else {
    // nullopt reports that no handler matched, for instance onStateChanged with a Long; a handled
    // call returns an empty AndroidResult instead, as the handlers give back no value.
    return std::nullopt;
  }
  return engine::AndroidResult();
}
