// The two listener proxies of the VPN library: calls by name to the C++ methods.
#include "engine/platform/VpnLibraryStandIn.h"
#include "game/services/OnStateListener.h"
#include "game/services/ShadowsocksListener.h"

using engine::AndroidKind;
using engine::AndroidName;

namespace {

// The sizes are compared first, so the walk below cannot index past the arguments. Four Longs
// where five are wanted fail there; an Int among five Longs fails in the loop.
bool Are(engine::AndroidArgs args, std::initializer_list<AndroidKind> kinds) {
  if (args.size() != kinds.size()) return false;
  size_t i = 0;
  for (AndroidKind k : kinds)
    if (!args[i++].is(k)) return false;
  return true;
}

}  // namespace

namespace Common {

// Hands the proxy base the name of the Java interface this object stands for.
OnStateListener::OnStateListener()
    : engine::AndroidProxy(engine::VpnLibraryStandIn::kStateListener) {}

// A call must match by name and by argument kinds. "onChanged" with a Long falls through to
// nullopt just as an unknown name does, so the asInt and asBool reads are reached with the right
// kind.
std::optional<engine::AndroidResult> OnStateListener::Invoke(AndroidName method,
                                                             engine::AndroidArgs args) {
  static const AndroidName changed("onChanged");
  static const AndroidName permission("onPermissionChanged");
  if (method == changed && Are(args, {AndroidKind::Int})) {
    onChanged(args[0].asInt());
  } else if (method == permission && Are(args, {AndroidKind::Bool})) {
    onPermissionChanged(args[0].asBool());
  } else {
    return std::nullopt;
  }
  return engine::AndroidResult();
}

}  // namespace Common

ShadowsocksListener::ShadowsocksListener()
    : engine::AndroidProxy(engine::VpnLibraryStandIn::kConnectionListener) {}

// Same scheme as OnStateListener::Invoke. The methods are virtual, so a subclass that overrides
// one receives the call from here.
std::optional<engine::AndroidResult> ShadowsocksListener::Invoke(AndroidName method,
                                                                 engine::AndroidArgs args) {
  static const AndroidName stateChanged("onStateChanged");
  static const AndroidName connected("onAidlServiceConnected");
  static const AndroidName disconnected("onAidlServiceDisconnected");
  static const AndroidName traffic("trafficUpdated");
  constexpr AndroidKind L = AndroidKind::Long;
  if (method == stateChanged && Are(args, {AndroidKind::Int})) {
    onStateChanged(args[0].asInt());
  } else if (method == connected && args.empty()) {
    onAidlServiceConnected();
  } else if (method == disconnected && args.empty()) {
    onAidlServiceDisconnected();
  } else if (method == traffic && Are(args, {L, L, L, L, L})) {
    // The order is fixed by position: profile id, sending rate, receiving rate, then the two
    // totals. All five are Longs, so the kind check cannot notice a swap.
    trafficUpdated(args[0].asLong(), args[1].asLong(), args[2].asLong(), args[3].asLong(),
                   args[4].asLong());
  } else {
    return std::nullopt;
  }
  // An empty result marks a handled call without a return value, distinct from the nullopt above.
  return engine::AndroidResult();
}
