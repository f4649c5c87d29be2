#pragma once
#include <cstdint>

namespace engine {

/// A set of layers, one bit per layer.
struct LayerMask {
  uint32_t value = 0;
  constexpr bool Contains(int layer) const {
    return layer >= 0 && layer < 32 && (value & (1u << layer)) != 0;
  }
  constexpr bool operator==(const LayerMask&) const = default;
};

}  // namespace engine
