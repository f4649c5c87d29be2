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
  EventArgs(std::string type, std::vector<EventValue> values) : type(std::move(type)) {
    if (!values.empty()) args = std::move(values);
  }

  /// The event name that was announced.
  std::string type;
  /// The arguments in the announcer's order; none for an announcement without arguments.
  std::optional<std::vector<EventValue>> args;
};
