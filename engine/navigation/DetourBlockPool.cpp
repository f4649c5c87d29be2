#include "engine/navigation/DetourBlockPool.h"

#include <DetourAlloc.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>

namespace engine::nav {

namespace {

// Blocks of 2^kMinShift to 2^kMaxShift bytes, header included, are recycled; larger ones (a
// query's node pool on a big level) come and go with the heap, as they are made only at build.
constexpr int kMinShift = 6;
constexpr int kMaxShift = 20;
constexpr uint32_t kUnpooled = 0xFFFFFFFFu;
constexpr uint32_t kMagic = 0x48426470u;
// Beyond this many idle bytes, given-back blocks go back to the heap.
constexpr size_t kMaxIdleBytes = 16u << 20;

struct alignas(std::max_align_t) Header {
  uint32_t magic;
  uint32_t shift;  // or kUnpooled
};

struct FreeBlock {
  FreeBlock* next;
};

struct Pool {
  std::mutex lock;
  FreeBlock* lists[kMaxShift + 1] = {};
  size_t idleBytes = 0;
};

Pool& ThePool() {
  static Pool* pool = new Pool;  // never destroyed: Detour may free during static teardown
  return *pool;
}

uint32_t ShiftFor(size_t bytes) {
  uint32_t shift = kMinShift;
  while ((size_t{1} << shift) < bytes) ++shift;
  return shift;
}

void* Allocate(size_t size, dtAllocHint) {
  const size_t bytes = size + sizeof(Header);
  if (bytes < size) return nullptr;
  Header* h = nullptr;
  uint32_t shift = kUnpooled;
  if (bytes <= (size_t{1} << kMaxShift)) {
    shift = ShiftFor(bytes);
    Pool& pool = ThePool();
    std::lock_guard<std::mutex> guard(pool.lock);
    if (FreeBlock* b = pool.lists[shift]) {
      pool.lists[shift] = b->next;
      pool.idleBytes -= size_t{1} << shift;
      h = reinterpret_cast<Header*>(b);
    }
  }
  if (!h) {
    h = static_cast<Header*>(std::malloc(shift == kUnpooled ? bytes : size_t{1} << shift));
    if (!h) return nullptr;
  }
  h->magic = kMagic;
  h->shift = shift;
  return h + 1;
}

void Release(void* p) {
  if (!p) return;
  Header* h = static_cast<Header*>(p) - 1;
  if (h->magic != kMagic) std::abort();  // not one of ours: a heap block Detour got earlier
  const uint32_t shift = h->shift;
  h->magic = 0;
  if (shift != kUnpooled) {
    Pool& pool = ThePool();
    std::lock_guard<std::mutex> guard(pool.lock);
    if (pool.idleBytes + (size_t{1} << shift) <= kMaxIdleBytes) {
      auto* b = reinterpret_cast<FreeBlock*>(h);
      b->next = pool.lists[shift];
      pool.lists[shift] = b;
      pool.idleBytes += size_t{1} << shift;
      return;
    }
  }
  std::free(h);
}

}  // namespace

void UseDetourBlockPool() {
  static std::once_flag once;
  std::call_once(once, [] { dtAllocSetCustom(&Allocate, &Release); });
}

}  // namespace engine::nav
