#include "engine/physics/BulletBlockPool.h"

#include <LinearMath/btAlignedAllocator.h>

#include <mutex>

#include "engine/memory/BlockPool.h"

namespace engine {

void UseBulletBlockPool() {
  static std::once_flag once;
  std::call_once(once, [] {
    btAlignedAllocSetCustom(&block_pool::Allocate, &block_pool::Release);
    // Contact pairs of kinds not met before (a thrown object, a figure's first bump) then find
    // blocks waiting: under a megabyte against heap calls in the middle of a match.
    for (std::size_t block = 64; block <= 4096; block *= 2) {
      block_pool::Reserve(block - 64, block <= 512 ? 256 : 64);
    }
  });
}

}  // namespace engine
