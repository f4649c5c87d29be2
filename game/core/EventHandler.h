#pragma once
#include <cstring>
#include <type_traits>

#include "engine/scene/Object.h"

class EventArgs;

/// A subscriber: an owner object together with one of its methods. Two handlers are equal when
/// both are the same, so a freshly made handler unsubscribes the one made at subscription.
class EventHandler {
 public:
  template <typename O, typename B>
  requires std::is_base_of_v<B, O>
  static EventHandler Of(O* owner, void (B::*method)(EventArgs&)) {
    using Method = void (B::*)(EventArgs&);
    static_assert(sizeof(Method) <= kMethodBytes, "method pointer too large");
    EventHandler h;
    B* base = owner;
    h.owner_ = base;
    std::memcpy(h.method_, &method, sizeof(Method));
    h.invoke_ = [](const EventHandler& self, EventArgs& args) {
      Method m;
      std::memcpy(&m, self.method_, sizeof(Method));
      (static_cast<B*>(const_cast<void*>(self.owner_))->*m)(args);
    };
    if constexpr (std::is_base_of_v<engine::Object, O>) h.ownerId_ = owner->id();
    return h;
  }

  /// Calls the method. An owner that was destroyed without leaving the bus is skipped rather
  /// than called through a dangling pointer.
  void operator()(EventArgs& args) const {
    if (ownerId_.generation != 0 && !engine::Object::IsAlive(ownerId_)) return;
    invoke_(*this, args);
  }

  bool operator==(const EventHandler& o) const {
    return owner_ == o.owner_ && invoke_ == o.invoke_ &&
           std::memcmp(method_, o.method_, kMethodBytes) == 0;
  }
  const void* owner() const { return owner_; }

 private:
  static constexpr size_t kMethodBytes = 2 * sizeof(void*);
  EventHandler() { std::memset(method_, 0, kMethodBytes); }

  const void* owner_ = nullptr;
  alignas(void*) unsigned char method_[kMethodBytes];
  void (*invoke_)(const EventHandler&, EventArgs&) = nullptr;
  engine::ObjectId ownerId_;
};
