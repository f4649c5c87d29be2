#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/run/Liveness.h"

namespace engine {

/// Generation-checked identity of a scene object or component, in the liveness table of the
/// run it belongs to.
struct ObjectId {
  Liveness* table = nullptr;  // none: never named a live object
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 never names a live object
  constexpr bool operator==(const ObjectId&) const = default;
};

/// Base of everything that lives in a world and can be destroyed: owns a slot in its run's
/// liveness table from the moment it joins a world for as long as it exists, so weak
/// references can tell it is gone. An object outside every world (a type's prototype) has no
/// slot, and references to it read none.
class Object {
 public:
  Object() = default;
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectId id() const { return id_; }
  static bool IsAlive(ObjectId id) {
    return id.table && id.table->IsAlive(id.index, id.generation);
  }

 protected:
  friend class World;
  /// Takes a slot in `table`; once only.
  void JoinRun(Liveness& table);

 private:
  ObjectId id_;
};

/// Weak reference that reads as none once its target is destroyed. Never dangles.
template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : ptr_(target), id_(target ? target->id() : ObjectId{}) {}
  template <typename U>
  Ref(const Ref<U>& other) : Ref(other.get()) {}

  T* get() const { return ptr_ && Object::IsAlive(id_) ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void reset() {
    ptr_ = nullptr;
    id_ = {};
  }

 private:
  T* ptr_ = nullptr;
  ObjectId id_;
};

}  // namespace engine
