/*
 * Replaces the global operator new and delete with malloc and free, so that a test can count the
 * allocations made between the two calls at the bottom.
 */
#include "tests/engine/tween/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {
bool gCounting = false;
long gAllocations = 0;
}  // namespace

void* operator new(std::size_t n) {
  if (gCounting) ++gAllocations;
  // malloc(0) may return null, which would pass for a failure, so one byte is requested.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace engine::tweentest {

void StartCountingAllocations() {
  gAllocations = 0;
  gCounting = true;
}

long StopCountingAllocations() {
  gCounting = false;
  return gAllocations;
}

}  // namespace engine::tweentest
