#pragma once
#include <cstddef>
#include <new>

#include "engine/memory/BlockPool.h"

namespace engine {

/// The block, or bad_alloc when the heap behind the pool had none.
inline void* Checked(void* block) {
  if (!block) throw std::bad_alloc();
  return block;
}

/// A standard allocator over the block pool, for the bookkeeping that comes and goes with
/// objects that are switched on and off during play (a thrown object's body, its collider): the
/// nodes and arrays it frees are handed to the next switch-on instead of the heap.
template <class T>
struct PoolAllocator {
  using value_type = T;

  PoolAllocator() noexcept = default;
  template <class U>
  PoolAllocator(const PoolAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    return static_cast<T*>(Checked(block_pool::Allocate(n * sizeof(T))));
  }
  void deallocate(T* p, std::size_t) noexcept { block_pool::Release(p); }

  template <class U>
  bool operator==(const PoolAllocator<U>&) const noexcept {
    return true;
  }
};

/// Gives a class `new` and `delete` from the block pool.
#define ENGINE_POOL_ALLOCATED                                       \
  static void* operator new(std::size_t size) {                     \
    return ::engine::Checked(::engine::block_pool::Allocate(size)); \
  }                                                                 \
  static void operator delete(void* block) noexcept { ::engine::block_pool::Release(block); }

}  // namespace engine
