/*
 * Routes an announcement by its exact name to the listener list kept for that name, tracing it on
 * the way. Subscribing creates the entry, and dispatch walks a snapshot of its handlers with one
 * shared payload.
 */
#include "game/core/EventDispatcher.h"

#include "engine/trace/Trace.h"

void EventDispatcher::AddListener(const std::string& eventType, const EventHandler& eventHandler) {
  dic[eventType].Add(eventHandler);
}

void EventDispatcher::RemoveListener(const std::string& eventType,
                                     const EventHandler& eventHandler) {
  auto it = dic.find(eventType);
  // The entry stays even when its last handler goes, so HasListener still answers true for this
  // name.
  if (it != dic.end()) it->second.Remove(eventHandler);
}

bool EventDispatcher::HasListener(const std::string& eventType) const {
  return dic.find(eventType) != dic.end();
}

void EventDispatcher::DispatchEvent(const std::string& eventType, std::vector<EventValue> args) {
  // Written before the lookup, so announcements nobody hears are traced too, and before args is
  // moved into the payload.
  if (trace && trace->enabled()) {
    std::string json = "[";
    for (size_t i = 0; i < args.size(); ++i) {
      if (i) json += ',';
      args[i].AppendJson(json);
    }
    json += ']';
    trace->Record("event").Str("name", eventType).Raw("args", json);
  }
  auto it = dic.find(eventType);
  if (it == dic.end()) return;
  // The listener may be replaced by a handler's subscription; keep our own reference.
  std::shared_ptr<const EventListener::HandlerList> snapshot = it->second.eventHandler;
  // An entry whose handlers have all left holds no list.
  if (!snapshot) return;
  EventArgs payload(eventType, std::move(args));
  for (const EventHandler& h : *snapshot) h(payload);
}

void EventDispatcher::Clear() {
  for (auto& [name, listener] : dic) listener.Clear();
  dic.clear();
}

size_t EventDispatcher::SubscriptionCount() const {
  size_t n = 0;
  for (const auto& [name, listener] : dic)
    n += listener.eventHandler ? listener.eventHandler->size() : 0;
  return n;
}
