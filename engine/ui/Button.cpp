/*
 * Keeps a button's click handlers in subscription order and runs them on a click. Unsubscribing
 * only empties an entry's handler; Prune erases dead entries once no Click is running, so the
 * indices a delivery walks stay valid.
 */
#include "engine/ui/Button.h"

#include <algorithm>

#include "engine/audio/AudioServer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/trace/Trace.h"

namespace engine {

ButtonSubscription Button::Subscribe(Component* owner, std::function<void()> handler) {
  // An empty handler gets id 0, which no entry carries because ids start at 1, so unsubscribing it
  // matches nothing.
  if (!handler) return {};
  uint64_t id = nextId_++;
  entries_.push_back(Entry{id, Ref<Component>(owner), owner != nullptr, std::move(handler)});
  return {id};
}

void Button::Unsubscribe(ButtonSubscription subscription) {
  for (Entry& e : entries_) {
    if (e.id == subscription.id) e.handler = nullptr;
  }
  Prune();
}

void Button::UnsubscribeAll(const Component* owner) {
  if (!owner) return;
  for (Entry& e : entries_) {
    if (e.owned && e.owner.get() == owner) e.handler = nullptr;
  }
  Prune();
}

size_t Button::subscriberCount() const {
  return static_cast<size_t>(
      std::count_if(entries_.begin(), entries_.end(), [this](const Entry& e) { return Live(e); }));
}

void Button::Click() {
  if (!interactable || !isActiveAndEnabled()) return;
  ++clickCount_;
  world()->run().trace().Record("click").Str("button", gameObject()->name());
  if (!sound.empty()) {
    if (auto* audio = world() ? world()->GetService<AudioServer>() : nullptr) audio->Play(sound);
  }
  ++delivering_;
  // Entries appended by handlers are past `n` and wait for the next click. The entry is
  // re-read each time because a handler may grow the vector.
  const size_t n = entries_.size();
  for (size_t i = 0; i < n; ++i) {
    if (!Live(entries_[i])) continue;
    std::function<void()> handler = entries_[i].handler;  // survives its own unsubscription
    handler();
  }
  --delivering_;
  Prune();
}

void Button::Prune() {
  // A handler may click this button again, so delivering_ is a depth and not a flag: an inner
  // Click leaves it at 1, and only the outermost one, back at 0, erases.
  if (delivering_ > 0) return;
  std::erase_if(entries_, [this](const Entry& e) { return !Live(e); });
}

}  // namespace engine
