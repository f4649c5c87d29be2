#pragma once
#include <cstring>
#include <type_traits>

#include "engine/scene/Object.h"

class EventArgs;

/// A subscriber: an owner object together with one of its methods. Two handlers are equal when
/// both are the same, so a freshly made handler unsubscribes the one made at subscription,
/// whatever static type the owner pointer had either time.
class EventHandler {
 public:
  template <typename O, typename B>
  requires std::is_base_of_v<B, O>
  static EventHandler Of(O* owner, void (B::*method)(EventArgs&)) {
    using Method = void (B::*)(EventArgs&);
    static_assert(sizeof(Method) <= kMethodBytes, "method pointer too large");
    EventHandler h;
    B* base = owner;
    h.target_ = base;
    h.identity_ = Identity(owner);
    std::memcpy(h.method_, &method, sizeof(Method));
    h.invoke_ = &Invoke<B>;
    if constexpr (std::is_base_of_v<engine::Object, O>) h.ownerId_ = owner->id();
    return h;
  }

  /// Calls the method. An owner that was destroyed without leaving the bus is skipped rather
  /// than called through a dangling pointer.
  void operator()(EventArgs& args) const {
    if (ownerId_.generation != 0 && !engine::Object::IsAlive(ownerId_)) return;
    invoke_(*this, args);
  }

  /// Same owner object and same method. The invoker depends only on the class that declares
  /// the method, so it tells apart equal-looking method pointers of unrelated classes.
  bool operator==(const EventHandler& o) const {
    return identity_ == o.identity_ && invoke_ == o.invoke_ &&
           std::memcmp(method_, o.method_, kMethodBytes) == 0;
  }
  /// The owner object (its most-derived address when it is polymorphic).
  const void* owner() const { return identity_; }

 private:
  static constexpr size_t kMethodBytes = 2 * sizeof(void*);
  EventHandler() = default;

  // The address of the whole object, so a base and a derived pointer to it agree.
  template <typename O>
  static const void* Identity(const O* owner) {
    if constexpr (std::is_polymorphic_v<O>) {
      return owner ? dynamic_cast<const void*>(owner) : nullptr;
    } else {
      return owner;
    }
  }

  template <typename B>
  static void Invoke(const EventHandler& self, EventArgs& args) {
    void (B::*m)(EventArgs&);
    std::memcpy(&m, self.method_, sizeof(m));
    (static_cast<B*>(const_cast<void*>(self.target_))->*m)(args);
  }

  const void* target_ = nullptr;    // the owner as the method's class sees it
  const void* identity_ = nullptr;  // the owner object, for equality
  alignas(void*) unsigned char method_[kMethodBytes] = {};
  void (*invoke_)(const EventHandler&, EventArgs&) = nullptr;
  engine::ObjectId ownerId_;
};
