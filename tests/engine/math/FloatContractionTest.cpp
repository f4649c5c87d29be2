// Every build of the game must replay a seed to the same trace: a compiler that fuses a
// multiply and an add into one instruction (with FMA, on most phone processors and on a
// -march=native desktop build) rounds once where the default x86-64 build rounds twice.
#include <gtest/gtest.h>

namespace {

// Read through volatile so that the compiler sees plain variables, not constants it folds.
float MultiplyAdd(float a, float b, float c) {
  volatile float va = a, vb = b, vc = c;
  const float x = va, y = vb, z = vc;
  return x * y + z;
}

}  // namespace

TEST(FloatContraction, AProductIsRoundedBeforeItIsAdded) {
  // (1 + 2^-12)^2 = 1 + 2^-11 + 2^-24 lies halfway between two floats and rounds to the even
  // one, 1 + 2^-11; a fused multiply-add keeps the 2^-24.
  const float a = 1.0f + 0x1p-12f;
  const struct {
    float c;
    float separate;
  } cases[] = {{-(1.0f + 0x1p-11f), 0.0f}, {-1.0f, 0x1p-11f}};
  for (const auto& k : cases) EXPECT_EQ(MultiplyAdd(a, a, k.c), k.separate) << k.c;
}
