/*
 * Points Detour's allocation hooks at the block pool, once per process even if several threads
 * call together; Detour's lifetime hint is ignored.
 */
#include "engine/navigation/DetourBlockPool.h"

#include <DetourAlloc.h>

#include <mutex>

#include "engine/memory/BlockPool.h"

namespace engine::nav {

namespace {

void* Allocate(size_t size, dtAllocHint) { return block_pool::Allocate(size); }

}  // namespace

void UseDetourBlockPool() {
  static std::once_flag once;
  std::call_once(once, [] { dtAllocSetCustom(&Allocate, &block_pool::Release); });
}

}  // namespace engine::nav
