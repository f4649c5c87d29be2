// The counter must see each allocation once, whichever function makes it.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "tests/support/AllocationCounter.h"

namespace {

// Keeps the compiler from pairing up and removing an allocation and its release.
void Escape(void* p) { asm volatile("" : : "g"(p) : "memory"); }

// An alignment of 64 is above what plain operator new promises, so new Wide and new Wide[3] pick
// the overloads taking std::align_val_t, and their deletes the matching ones.
struct alignas(64) Wide {
  char bytes[64];
};

// One way to get heap memory, with the release that belongs to it. Both are plain function
// pointers, so the lambdas in the table must capture nothing.
struct Case {
  const char* name;
  void* (*allocate)();
  // The same number must come back through release: the vector case makes 2, its object and its
  // buffer of 100 ints, and deleting it gives back 2.
  long blocks;  // allocations it makes
  void (*release)(void*);
};

void Free(void* p) { std::free(p); }

const Case kCases[] = {
    {"malloc", [] { return std::malloc(24); }, 1, Free},
    {"calloc", [] { return std::calloc(3, 8); }, 1, Free},
    {"realloc of nothing", [] { return std::realloc(nullptr, 24); }, 1, Free},
    {"reallocarray", [] { return reallocarray(nullptr, 3, 8); }, 1, Free},
    {"aligned_alloc", [] { return std::aligned_alloc(64, 128); }, 1, Free},
    {"posix_memalign",
     [] {
       void* p = nullptr;
       // The result is an error code, not the pointer; a failure becomes null so that the test's
       // null check catches it.
       return posix_memalign(&p, 64, 128) == 0 ? p : nullptr;
     },
     1, Free},
    {"memalign", [] { return memalign(64, 128); }, 1, Free},
    {"valloc", [] { return valloc(100); }, 1, Free},
    {"pvalloc", [] { return pvalloc(100); }, 1, Free},
    {"operator new", [] { return static_cast<void*>(new int(7)); }, 1,
     [](void* p) { delete static_cast<int*>(p); }},
    {"operator new[]", [] { return static_cast<void*>(new int[5]); }, 1,
     [](void* p) { delete[] static_cast<int*>(p); }},
    {"nothrow new", [] { return static_cast<void*>(new (std::nothrow) int(7)); }, 1,
     [](void* p) { delete static_cast<int*>(p); }},
    {"aligned new", [] { return static_cast<void*>(new Wide); }, 1,
     [](void* p) { delete static_cast<Wide*>(p); }},
    {"aligned new[]", [] { return static_cast<void*>(new Wide[3]); }, 1,
     [](void* p) { delete[] static_cast<Wide*>(p); }},
    {"a container's storage", [] { return static_cast<void*>(new std::vector<int>(100)); },
     2,  // object and buffer
     [](void* p) { delete static_cast<std::vector<int>*>(p); }},
};

}  // namespace

TEST(AllocationCounter, EachFunctionCountsOnceAndPairsWithItsRelease) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The counters run for the whole process, so only differences mean anything. They are read
    // after SCOPED_TRACE, which allocates for its own message.
    const long allocations = hbtest::AllocationCount();
    const long releases = hbtest::ReleaseCount();
    void* p = c.allocate();
    Escape(p);
    ASSERT_NE(p, nullptr);
    const long expected = c.blocks;
    EXPECT_EQ(hbtest::AllocationCount() - allocations, expected);
    EXPECT_EQ(hbtest::ReleaseCount() - releases, 0);
    c.release(p);
    // Checked again after the release, because giving a block back must not count as an
    // allocation.
    EXPECT_EQ(hbtest::AllocationCount() - allocations, expected);
    EXPECT_EQ(hbtest::ReleaseCount() - releases, expected);
  }
}

TEST(AllocationCounter, ReallocCountsTheNewBlockAndTheOldOne) {
  void* p = std::malloc(16);
  Escape(p);
  const long allocations = hbtest::AllocationCount();
  const long releases = hbtest::ReleaseCount();
  p = std::realloc(p, 1 << 20);  // moved or grown in place, it counts the same
  Escape(p);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(hbtest::AllocationCount() - allocations, 1);
  EXPECT_EQ(hbtest::ReleaseCount() - releases, 1);
  // With size 0 the counter's realloc frees the block and returns before counting an allocation,
  // so releases reach 2: the old 16-byte block and this one.
  EXPECT_EQ(std::realloc(p, 0), nullptr);  // a release, not an allocation
  EXPECT_EQ(hbtest::AllocationCount() - allocations, 1);
  EXPECT_EQ(hbtest::ReleaseCount() - releases, 2);
}

TEST(AllocationCounter, SeesTheCLibrarysOwnAllocations) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's strdup allocates inside its runtime, past malloc";
#else
  const long allocations = hbtest::AllocationCount();
  // strdup calls malloc from inside the C library, and that call also lands on the program's own
  // definition, which a count in operator new alone would miss.
  char* copy = strdup("hot bone");
  Escape(copy);
  EXPECT_EQ(hbtest::AllocationCount() - allocations, 1);
  std::free(copy);
#endif
}
