#pragma once
#include <cstddef>

namespace engine {

/// One process-wide set of free lists of power-of-two blocks, for the backends (Bullet,
/// Detour) that free and allocate blocks of much the same sizes over and over while a match
/// runs: a contact pair that ends and begins again, a navigation tile rebuilt around a moving
/// body. A given-back block waits on its list for the next request of its size, so such churn
/// stops reaching the heap once under way. Very large blocks, and blocks given back beyond a cap
/// of idle memory, go straight to and from the heap.
///
/// Thread-safe. Blocks are aligned for any fundamental type.
namespace block_pool {

void* Allocate(std::size_t size);

/// Gives back a block from Allocate (null is ignored). A block from anywhere else aborts.
void Release(void* block);

/// Puts `count` blocks that hold `size` bytes on their free list now, so that the first
/// requests of a match do not reach the heap either.
void Reserve(std::size_t size, std::size_t count);

/// Bytes waiting on the free lists.
std::size_t IdleBytes();

}  // namespace block_pool

}  // namespace engine
