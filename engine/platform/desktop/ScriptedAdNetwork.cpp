/*
 * Keeps a log of calls and the ready answers a test sets, and passes the test's events to the
 * registered listeners. Ready answers have two levels: a unit's own answer comes before its
 * format's, and with neither set the answer is false. A show is logged and then uses up the unit's
 * readiness, without sending an event.
 */
#include "engine/platform/desktop/ScriptedAdNetwork.h"

namespace engine {

void ScriptedAdNetwork::Record(std::string_view name, std::string_view argument) {
  std::string call(name);
  if (!argument.empty()) {
    call += ' ';
    call += argument;
  }
  if (journal_) journal_->Add("ads", name, argument);
  calls_.push_back(std::move(call));
}

int ScriptedAdNetwork::Count(std::string_view name) const {
  int n = 0;
  for (const std::string& c : calls_) {
    // The match must end at a space or at the end of the call: for "ShowBanner u1",
    // Count("ShowBanner") gives 1 but Count("Show") gives 0.
    if (c.compare(0, name.size(), name) == 0 && (c.size() == name.size() || c[name.size()] == ' '))
      ++n;
  }
  return n;
}

void ScriptedAdNetwork::SetReady(AdFormat format, bool ready, std::string_view unit) {
  if (unit.empty()) {
    formatReady_[static_cast<int>(format)] = ready;
    // Units' own answers are erased, as Ready would otherwise still find them before the new
    // format-wide one.
    for (auto it = unitReady_.begin(); it != unitReady_.end();) {
      it = it->first.first == static_cast<int>(format) ? unitReady_.erase(it) : std::next(it);
    }
  } else {
    unitReady_[{static_cast<int>(format), std::string(unit)}] = ready;
  }
}

bool ScriptedAdNetwork::Ready(AdFormat format, std::string_view unit) const {
  auto it = unitReady_.find({static_cast<int>(format), std::string(unit)});
  if (it != unitReady_.end()) return it->second;
  auto f = formatReady_.find(static_cast<int>(format));
  return f != formatReady_.end() && f->second;
}

void ScriptedAdNetwork::ShowInterstitial(std::string_view unit, std::string_view placement) {
  Record("ShowInterstitial",
         placement.empty() ? unit : std::string(unit) + " " + std::string(placement));
  // With the whole format ready, showing "u1" stores false for that unit alone, so "u2" still
  // answers true.
  SetReady(AdFormat::Interstitial, false, unit);
}

void ScriptedAdNetwork::ShowRewarded(std::string_view unit, std::string_view placement) {
  Record("ShowRewarded",
         placement.empty() ? unit : std::string(unit) + " " + std::string(placement));
  SetReady(AdFormat::Rewarded, false, unit);
}

void ScriptedAdNetwork::Send(const std::function<void(AdNetworkListener&)>& event,
                             Delivery delivery) {
  if (delivery == Delivery::OwnThread) {
    // The event is captured by copy, because it may run after Send has returned.
    thread_.Post([this, event] { listeners_.Each(event); });
  } else {
    listeners_.Each(event);
  }
}

}  // namespace engine
