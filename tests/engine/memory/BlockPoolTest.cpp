#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/memory/BlockPool.h"
#include "tests/support/AllocationCounter.h"

namespace bp = engine::block_pool;

// A block given back serves the next request of about its size, without the heap; the sizes
// are those of a navigation tile rebuilt twice.
TEST(BlockPool, AGivenBackBlockServesTheNextRequestOfItsSize) {
  void* first = bp::Allocate(784);
  std::memset(first, 1, 784);
  bp::Release(first);
  const long before = hbtest::AllocationCount();
  void* second = bp::Allocate(808);
  EXPECT_EQ(second, first);
  EXPECT_EQ(hbtest::AllocationCount() - before, 0);
  std::memset(second, 2, 808);
  // A much larger request is a different block.
  void* larger = bp::Allocate(5000);
  EXPECT_NE(larger, second);
  bp::Release(larger);
  bp::Release(second);
}

TEST(BlockPool, BlocksAreAlignedAndUsableToTheirEnd) {
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{47}, std::size_t{48},
                           std::size_t{49}, std::size_t{1000}, std::size_t{1} << 19,
                           (std::size_t{1} << 20) - 16, std::size_t{3} << 20}) {
    SCOPED_TRACE(size);
    auto* p = static_cast<unsigned char*>(bp::Allocate(size));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t), 0u);
    std::memset(p, 0xAB, size);  // the sanitizer build checks the whole block is ours
    bp::Release(p);
  }
}

TEST(BlockPool, VeryLargeBlocksGoBackToTheHeap) {
  const std::size_t idle = bp::IdleBytes();
  bp::Release(bp::Allocate(std::size_t{4} << 20));
  EXPECT_EQ(bp::IdleBytes(), idle);
  bp::Release(bp::Allocate(3000));
  EXPECT_EQ(bp::IdleBytes(), idle + 4096);  // rounded up to its power of two, header included
}

TEST(BlockPoolDeathTest, GivingABlockBackTwiceAborts) {
  void* p = bp::Allocate(100);
  bp::Release(p);
  EXPECT_DEATH(bp::Release(p), "");
}
