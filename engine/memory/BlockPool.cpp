#include "engine/memory/BlockPool.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <mutex>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// Idle blocks, and the slack past what was asked for, stay poisoned, so that the sanitizer
// still catches a backend using a block after giving it back, or writing past its end.
#define HB_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define HB_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define HB_POISON(p, n) ((void)(p), (void)(n))
#define HB_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace engine::block_pool {

namespace {

// Blocks of 2^kMinShift to 2^kMaxShift bytes, header included, are recycled.
constexpr uint32_t kMinShift = 6;
constexpr uint32_t kMaxShift = 20;
constexpr uint32_t kUnpooled = 0xFFFFFFFFu;
constexpr uint32_t kMagic = 0x48426270u;
constexpr std::size_t kMaxIdleBytes = std::size_t{16} << 20;

struct alignas(std::max_align_t) Header {
  uint32_t magic;
  uint32_t shift;    // or kUnpooled
  std::size_t size;  // as asked for
};

struct FreeBlock {
  FreeBlock* next;
};

struct Pool {
  std::mutex lock;
  FreeBlock* lists[kMaxShift + 1] = {};
  std::size_t idleBytes = 0;
};

Pool& ThePool() {
  static Pool* pool = new Pool;  // never destroyed: backends may give blocks back at exit
  return *pool;
}

// The smallest list whose blocks hold `bytes` (at most kMaxShift).
uint32_t ShiftFor(std::size_t bytes) {
  uint32_t shift = kMinShift;
  while (shift < kMaxShift && (std::size_t{1} << shift) < bytes) ++shift;
  return shift;
}

}  // namespace

void* Allocate(std::size_t size) {
  const std::size_t bytes = size + sizeof(Header);
  if (bytes < size) return nullptr;
  Header* h = nullptr;
  uint32_t shift = kUnpooled;
  if (bytes <= (std::size_t{1} << kMaxShift)) {
    shift = ShiftFor(bytes);
    Pool& pool = ThePool();
    std::lock_guard<std::mutex> guard(pool.lock);
    if (FreeBlock* b = pool.lists[shift]) {
      HB_UNPOISON(b, std::size_t{1} << shift);
      pool.lists[shift] = b->next;
      pool.idleBytes -= std::size_t{1} << shift;
      h = reinterpret_cast<Header*>(b);
    }
  }
  if (!h) {
    h = static_cast<Header*>(std::malloc(shift == kUnpooled ? bytes : std::size_t{1} << shift));
    if (!h) return nullptr;
  }
  h->magic = kMagic;
  h->shift = shift;
  h->size = size;
  if (shift != kUnpooled)
    HB_POISON(reinterpret_cast<char*>(h + 1) + size, (std::size_t{1} << shift) - bytes);
  return h + 1;
}

void Release(void* block) {
  if (!block) return;
  Header* h = static_cast<Header*>(block) - 1;
  if (h->magic != kMagic) std::abort();  // not ours, or given back twice
  h->magic = 0;
  if (h->shift != kUnpooled) {
    const std::size_t bytes = std::size_t{1} << h->shift;
    Pool& pool = ThePool();
    std::lock_guard<std::mutex> guard(pool.lock);
    if (pool.idleBytes + bytes <= kMaxIdleBytes) {
      const uint32_t shift = h->shift;
      HB_UNPOISON(h, bytes);
      auto* b = reinterpret_cast<FreeBlock*>(h);
      b->next = pool.lists[shift];
      pool.lists[shift] = b;
      pool.idleBytes += bytes;
      // All but the link, which the leak checker must still see.
      HB_POISON(reinterpret_cast<char*>(b) + sizeof(FreeBlock), bytes - sizeof(FreeBlock));
      return;
    }
  }
  std::free(h);
}

void Reserve(std::size_t size, std::size_t count) {
  // All are taken before any goes back, each holding the one before, or the same block
  // would only go round.
  void* chain = nullptr;
  for (std::size_t i = 0; i < count; ++i) {
    void* b = Allocate(std::max(size, sizeof(void*)));
    if (!b) break;
    *static_cast<void**>(b) = chain;
    chain = b;
  }
  while (chain) {
    void* next = *static_cast<void**>(chain);
    Release(chain);
    chain = next;
  }
}

std::size_t IdleBytes() {
  Pool& pool = ThePool();
  std::lock_guard<std::mutex> guard(pool.lock);
  return pool.idleBytes;
}

}  // namespace engine::block_pool
