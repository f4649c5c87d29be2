#pragma once
#include <optional>
#include <string>
#include <vector>

#include "game/core/EventValue.h"

/// The payload every handler of one announcement receives (the same object for all of them).
class EventArgs {
 public:
  explicit EventArgs(std::string type) : type(std::move(type)) {}
  /// An empty list is stored as none, as handlers expect.
  EventArgs(std::string type, std::vector<EventValue> values)
      : type(std::move(type)), args(NoneIfEmpty(std::move(values))) {}

  /// The event name that was announced.
  std::string type;
  /// The arguments in the announcer's order; none for an announcement without arguments.
  std::optional<std::vector<EventValue>> args;

 private:
  // Built in place rather than assigned, so the list is never moved into a disengaged slot.
  static std::optional<std::vector<EventValue>> NoneIfEmpty(std::vector<EventValue>&& values) {
    if (values.empty()) return std::nullopt;
    return std::optional<std::vector<EventValue>>(std::move(values));
  }
};
