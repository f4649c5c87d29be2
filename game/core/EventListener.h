#pragma once
#include <memory>
#include <vector>

#include "game/core/EventArgs.h"
#include "game/core/EventHandler.h"

/// The subscribers of one event name, in subscription order.
class EventListener {
 public:
  using HandlerList = std::vector<EventHandler>;

  /// None when nobody is subscribed. Changing the subscribers makes a new list, so an
  /// announcement that is walking the old one is not affected.
  std::shared_ptr<const HandlerList> eventHandler;

  void Add(const EventHandler& handler);
  /// Removes the last-added subscription equal to `handler`, if any.
  void Remove(const EventHandler& handler);
  /// Calls the list, if any, with `eventArgs`.
  void Invoke(EventArgs& eventArgs) const;
  void Clear() { eventHandler.reset(); }
};
