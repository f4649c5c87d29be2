/*
 * Treats each handler list as immutable: Add and Remove copy it, change the copy and swap it in,
 * while Invoke holds on to the list it started with.
 */
#include "game/core/EventListener.h"

void EventListener::Add(const EventHandler& handler) {
  auto next =
      eventHandler ? std::make_shared<HandlerList>(*eventHandler) : std::make_shared<HandlerList>();
  next->push_back(handler);
  eventHandler = std::move(next);
}

void EventListener::Remove(const EventHandler& handler) {
  if (!eventHandler) return;
  // Searches from the back: removing A from A, B, A leaves A, B.
  for (size_t i = eventHandler->size(); i-- > 0;) {
    if ((*eventHandler)[i] == handler) {
      auto next = std::make_shared<HandlerList>(*eventHandler);
      next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
      // Keeps the rule that no subscribers means no list.
      if (next->empty()) {
        eventHandler.reset();
      } else {
        eventHandler = std::move(next);
      }
      return;
    }
  }
}

void EventListener::Invoke(EventArgs& eventArgs) const {
  std::shared_ptr<const HandlerList> snapshot = eventHandler;  // read once
  if (!snapshot) return;
  for (const EventHandler& h : *snapshot) h(eventArgs);
}
