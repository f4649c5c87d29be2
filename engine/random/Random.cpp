/*
 * Steps a 64-bit state and scrambles its old value into 32 bits, from which the bounded integer
 * and float draws are built. The run context constructs its generator from its seed on first use.
 * Every draw advances the same state, so adding or reordering draws changes the results that
 * follow.
 */
#include "engine/random/Random.h"

#include <new>

#include "engine/run/RunContext.h"

namespace engine {

Random& RunContext::random() {
  static_assert(sizeof(Random) <= sizeof(random_.bytes));
  if (void* made = random_.get()) return *static_cast<Random*>(made);
  Random* r = new (random_.bytes) Random(seed_);
  random_.destroy = [](void* p) { static_cast<Random*>(p)->~Random(); };
  return *r;
}

void Random::Seed(uint64_t seed) {
  seed_ = seed;
  state_ = 0;
  // The increment must be odd for the state to pass through all 2^64 values; seed 1 gives 3.
  inc_ = (seed << 1u) | 1u;
  NextU32();
  state_ += seed ^ 0x853c49e6748fea9bULL;
  NextU32();
}

uint32_t Random::NextU32() {
  uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + inc_;
  uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  uint32_t rot = static_cast<uint32_t>(old >> 59u);
  // The mask turns the left shift into 0 when rot is 0, where a shift by 32 would be undefined.
  return (xorshifted >> rot) | (xorshifted << ((-rot) & 31));
}

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // Rejection sampling keeps the draw unbiased.
  uint64_t limit = (uint64_t{1} << 32) - ((uint64_t{1} << 32) % span);
  uint64_t r;
  // With a span of 10 the limit is 4294967290, so the top six values are drawn again.
  do {
    r = NextU32();
  } while (r >= limit);
  return static_cast<int>(minInclusive + static_cast<int64_t>(r % span));
}

float Random::Value() { return Range(0.0f, 1.0f); }

float Random::Range(float minInclusive, float maxInclusive) {
  if (maxInclusive < minInclusive) return minInclusive;
  // 24-bit draw over [0, 2^24] maps both ends onto the range.
  float t = static_cast<float>(Range(0, (1 << 24) + 1)) / static_cast<float>(1 << 24);
  return minInclusive + (maxInclusive - minInclusive) * t;
}

}  // namespace engine
