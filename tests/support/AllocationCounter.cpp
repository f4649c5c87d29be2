#include "tests/support/AllocationCounter.h"

#include <dlfcn.h>
#include <malloc.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

// Bullet, Recast/Detour, SQLite and the C library allocate with malloc and its relatives, not
// with operator new, so the whole malloc family is defined here, in the program that links
// this library, and every operator new is routed through it. Each call is counted exactly once,
// at the C level, and forwarded to the next definition in the lookup order: glibc's allocator,
// or the address sanitizer's when that runtime is loaded. The sanitizer then still owns every
// block and checks every access, though it can no longer tell a new from a malloc. Only what its
// own interceptors allocate inside the runtime (strdup and the like) goes uncounted there.

namespace {

std::atomic<long> gAllocations{0};
std::atomic<long> gReleases{0};

using MallocFn = void* (*)(std::size_t);
using CallocFn = void* (*)(std::size_t, std::size_t);
using ReallocFn = void* (*)(void*, std::size_t);
using FreeFn = void (*)(void*);
using MemalignFn = void* (*)(std::size_t, std::size_t);
using PosixMemalignFn = int (*)(void**, std::size_t, std::size_t);

struct Next {
  MallocFn malloc = nullptr;
  CallocFn calloc = nullptr;
  ReallocFn realloc = nullptr;
  FreeFn free = nullptr;
  MemalignFn memalign = nullptr;
  PosixMemalignFn posixMemalign = nullptr;
};

Next gNext;
std::atomic<int> gResolveState{0};  // 0 unresolved, 1 resolving, 2 ready

// dlsym may itself allocate before the real functions are known; those few blocks come from
// here and are never given back.
alignas(std::max_align_t) unsigned char gBootstrap[16384];
std::size_t gBootstrapUsed = 0;

bool FromBootstrap(const void* p) {
  auto* b = static_cast<const unsigned char*>(p);
  return b >= gBootstrap && b < gBootstrap + sizeof gBootstrap;
}

void* BootstrapAlloc(std::size_t size, std::size_t alignment = alignof(std::max_align_t)) {
  std::size_t start = (gBootstrapUsed + alignment - 1) & ~(alignment - 1);
  if (start + size > sizeof gBootstrap) return nullptr;
  gBootstrapUsed = start + size;
  return gBootstrap + start;
}

template <typename Fn>
Fn Lookup(const char* name) {
  return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

// True when the real functions are known; false while this thread is looking them up (dlsym
// may allocate), in which case the caller serves itself from the bootstrap buffer.
thread_local bool tResolving = false;

bool Resolve() {
  if (gResolveState.load(std::memory_order_acquire) == 2) return true;
  if (tResolving) return false;
  int expected = 0;
  if (gResolveState.compare_exchange_strong(expected, 1, std::memory_order_acq_rel)) {
    tResolving = true;
    Next n;
    n.malloc = Lookup<MallocFn>("malloc");
    n.calloc = Lookup<CallocFn>("calloc");
    n.realloc = Lookup<ReallocFn>("realloc");
    n.free = Lookup<FreeFn>("free");
    n.memalign = Lookup<MemalignFn>("memalign");
    n.posixMemalign = Lookup<PosixMemalignFn>("posix_memalign");
    if (!n.malloc || !n.calloc || !n.realloc || !n.free || !n.memalign || !n.posixMemalign) {
      std::abort();
    }
    gNext = n;
    tResolving = false;
    gResolveState.store(2, std::memory_order_release);
    return true;
  }
  // Another thread is looking them up: it takes a moment, once per process.
  while (gResolveState.load(std::memory_order_acquire) != 2) {
  }
  return true;
}

void Count() { gAllocations.fetch_add(1, std::memory_order_relaxed); }

void* CountedMalloc(std::size_t size) {
  Count();
  if (!Resolve()) return BootstrapAlloc(size);
  return gNext.malloc(size);
}

void CountedFree(void* p) {
  if (!p || FromBootstrap(p)) return;
  gReleases.fetch_add(1, std::memory_order_relaxed);
  Resolve();
  gNext.free(p);
}

void* CountedMemalign(std::size_t alignment, std::size_t size) {
  Count();
  if (!Resolve()) return BootstrapAlloc(size, alignment);
  return gNext.memalign(alignment, size);
}

std::size_t PageSize() { return static_cast<std::size_t>(sysconf(_SC_PAGESIZE)); }

}  // namespace

extern "C" {

void* malloc(std::size_t size) { return CountedMalloc(size); }

void* calloc(std::size_t count, std::size_t size) {
  Count();
  if (!Resolve()) {
    if (size && count > SIZE_MAX / size) return nullptr;
    return BootstrapAlloc(count * size);  // static storage is zeroed
  }
  return gNext.calloc(count, size);
}

void* realloc(void* p, std::size_t size) {
  if (p && FromBootstrap(p)) {
    // Moves a bootstrap block into the real heap; its old size is unknown, but bounded by
    // what is left of the buffer after it.
    void* q = CountedMalloc(size);
    if (q) {
      auto* from = static_cast<unsigned char*>(p);
      std::size_t room = static_cast<std::size_t>(gBootstrap + sizeof gBootstrap - from);
      auto* to = static_cast<unsigned char*>(q);
      for (std::size_t i = 0; i < size && i < room; ++i) to[i] = from[i];
    }
    return q;
  }
  if (p && size == 0) {
    CountedFree(p);
    return nullptr;
  }
  Count();
  Resolve();
  void* q = gNext.realloc(p, size);
  if (p && q) gReleases.fetch_add(1, std::memory_order_relaxed);  // the old block went back
  return q;
}

void* reallocarray(void* p, std::size_t count, std::size_t size) {
  if (size && count > SIZE_MAX / size) {
    errno = ENOMEM;
    return nullptr;
  }
  return realloc(p, count * size);
}

void free(void* p) { CountedFree(p); }

void* memalign(std::size_t alignment, std::size_t size) { return CountedMemalign(alignment, size); }

void* aligned_alloc(std::size_t alignment, std::size_t size) {
  return CountedMemalign(alignment, size);
}

int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
  if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
  Count();
  if (!Resolve()) {
    *out = BootstrapAlloc(size, alignment);
    return *out ? 0 : ENOMEM;
  }
  return gNext.posixMemalign(out, alignment, size);
}

void* valloc(std::size_t size) { return CountedMemalign(PageSize(), size); }

void* pvalloc(std::size_t size) {
  return CountedMemalign(PageSize(), (size + PageSize() - 1) & ~(PageSize() - 1));
}

}  // extern "C"

// Every form of operator new and delete goes through the functions above, so that a C++
// allocation is counted once whichever runtime (libstdc++ or the sanitizer's) would otherwise
// provide it, and each new pairs with its delete.
namespace {

void* NewOrThrow(std::size_t size) {
  if (void* p = CountedMalloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

void* AlignedNew(std::size_t size, std::align_val_t align) {
  std::size_t a = static_cast<std::size_t>(align);
  if (a < sizeof(void*)) a = sizeof(void*);
  return CountedMemalign(a, size ? size : 1);
}

void* AlignedNewOrThrow(std::size_t size, std::align_val_t align) {
  if (void* p = AlignedNew(size, align)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return NewOrThrow(size); }
void* operator new[](std::size_t size) { return NewOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return CountedMalloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return CountedMalloc(size ? size : 1);
}
void* operator new(std::size_t size, std::align_val_t a) { return AlignedNewOrThrow(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return AlignedNewOrThrow(size, a); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return AlignedNew(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return AlignedNew(size, a);
}

// GCC cannot tell that these pair with the replacements above.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { CountedFree(p); }
void operator delete[](void* p) noexcept { CountedFree(p); }
void operator delete(void* p, std::size_t) noexcept { CountedFree(p); }
void operator delete[](void* p, std::size_t) noexcept { CountedFree(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { CountedFree(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { CountedFree(p); }
void operator delete(void* p, std::align_val_t) noexcept { CountedFree(p); }
void operator delete[](void* p, std::align_val_t) noexcept { CountedFree(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { CountedFree(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { CountedFree(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { CountedFree(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  CountedFree(p);
}
#pragma GCC diagnostic pop

long hbtest::AllocationCount() { return gAllocations.load(std::memory_order_relaxed); }
long hbtest::ReleaseCount() { return gReleases.load(std::memory_order_relaxed); }
