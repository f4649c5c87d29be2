#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {

/// Names one subscription to a button's clicks.
struct ButtonSubscription {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

/// A clickable element. The pointer clicks it by going down and up over it (over its own
/// raycast-target graphic or a child's) while it is the topmost element hit both times.
/// Clicks reach the subscribers in subscription order.
class Button : public Component {
 public:
  /// A non-interactable button still catches the pointer but never clicks.
  bool interactable = true;
  /// The sound a click starts; empty for none.
  std::string sound = "tap";

  /// `handler` runs on every click while `owner` lives; a null owner ties it to the button.
  ButtonSubscription Subscribe(Component* owner, std::function<void()> handler);
  /// Harmless for an unknown or already removed subscription.
  void Unsubscribe(ButtonSubscription subscription);
  /// Removes every subscription held by `owner`.
  void UnsubscribeAll(const Component* owner);
  /// Live subscriptions (owners still alive).
  size_t subscriberCount() const;

  /// A user's click: reaches the subscribers only while interactable, enabled and active.
  /// Subscriptions made during a click take part from the next one; ones removed during it
  /// do not run.
  void Click();
  /// Clicks delivered so far.
  int clickCount() const { return clickCount_; }

 private:
  struct Entry {
    uint64_t id;
    Ref<Component> owner;
    bool owned;  // false: lives as long as the button
    std::function<void()> handler;
  };
  bool Live(const Entry& e) const { return e.handler && (!e.owned || e.owner); }
  void Prune();

  std::vector<Entry> entries_;
  uint64_t nextId_ = 1;
  int delivering_ = 0;
  int clickCount_ = 0;
};

}  // namespace engine
