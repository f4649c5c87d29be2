#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "game/core/EventListener.h"

namespace engine {
class Trace;
}

/// Maps event names (exact, case-sensitive) to their subscribers. An entry appears with the
/// first subscription to a name and stays until Clear, even when nobody is left.
class EventDispatcher {
 public:
  std::unordered_map<std::string, EventListener> dic;
  /// Where announcements are traced; none traces nothing.
  engine::Trace* trace = nullptr;

  void AddListener(const std::string& eventType, const EventHandler& eventHandler);
  void RemoveListener(const std::string& eventType, const EventHandler& eventHandler);
  bool HasListener(const std::string& eventType) const;
  /// Synchronous: every handler has run when this returns. A name without entry does nothing.
  void DispatchEvent(const std::string& eventType, std::vector<EventValue> args = {});
  void Clear();
  /// Subscriptions to every name together.
  size_t SubscriptionCount() const;
};
