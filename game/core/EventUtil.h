#pragma once
#include <string>
#include <vector>

#include "game/core/EventDispatcher.h"
#include "game/core/GameEvent.h"

/// The event bus that components use: that of the run bound to the calling thread, so each
/// run has its own. Main thread only.
class EventUtil {
 public:
  static EventDispatcher& dispatcher();

  static void AddListener(const std::string& eventType, const EventHandler& eventHandler) {
    dispatcher().AddListener(eventType, eventHandler);
  }
  static void RemoveListener(const std::string& eventType, const EventHandler& eventHandler) {
    dispatcher().RemoveListener(eventType, eventHandler);
  }
  static bool HasListener(const std::string& eventType) {
    return dispatcher().HasListener(eventType);
  }
  static void DispatchEvent(const std::string& eventType, std::vector<EventValue> args = {}) {
    dispatcher().DispatchEvent(eventType, std::move(args));
  }
  static void Clear() { dispatcher().Clear(); }
};
