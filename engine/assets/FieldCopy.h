#pragma once
#include <type_traits>
#include <vector>

#include "engine/scene/CloneMap.h"
#include "engine/scene/Object.h"

namespace engine {

/// Copiers from a live designer field into the same field of a clone. Plain values are
/// assigned (assets stay shared); object and component references go through the clone's map,
/// so that those pointing inside the cloned tree point inside the clone.
namespace fieldcopy {

/// Whether values of T hold object or component references that a clone must map.
template <typename T>
inline constexpr bool kHoldsReferences = false;
template <typename T>
inline constexpr bool kHoldsReferences<Ref<T>> = true;
template <typename T>
inline constexpr bool kHoldsReferences<std::vector<T>> = kHoldsReferences<T>;

template <typename T>
void Copy(const T& from, T& to, const CloneMap&) {
  to = from;
}

inline void Copy(const Ref<GameObject>& from, Ref<GameObject>& to, const CloneMap& map) {
  to = Ref<GameObject>(map.Map(from.get()));
}

template <typename T>
requires std::is_base_of_v<Component, T>
void Copy(const Ref<T>& from, Ref<T>& to, const CloneMap& map) {
  // The copy of a T is a T, so the mapped component keeps the field's type.
  to = Ref<T>(static_cast<T*>(map.Map(static_cast<Component*>(from.get()))));
}

template <typename T>
void Copy(const std::vector<T>& from, std::vector<T>& to, const CloneMap& map) {
  if constexpr (kHoldsReferences<T>) {
    to.resize(from.size());
    for (size_t i = 0; i < from.size(); ++i) Copy(from[i], to[i], map);
  } else {
    to = from;
  }
}

}  // namespace fieldcopy
}  // namespace engine
