#include "engine/physics/BulletBlockPool.h"

#include <LinearMath/btAlignedAllocator.h>

#include <mutex>

#include "engine/memory/BlockPool.h"

namespace engine {

void UseBulletBlockPool() {
  static std::once_flag once;
  std::call_once(once,
                 [] { btAlignedAllocSetCustom(&block_pool::Allocate, &block_pool::Release); });
}

}  // namespace engine
