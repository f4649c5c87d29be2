/*
 * Drives a particle pool and a camera shake by hand, in fixed time steps and without a world. Emit
 * adds particles and Update ages and moves them, so a test knows how much time has passed whenever
 * it looks. Update also takes the anchors as an array and its length; tests whose particles have
 * no goal pass null and 0.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/fx/CameraShake.h"
#include "engine/fx/ParticlePool.h"
#include "tests/support/AllocationCounter.h"

namespace {

using engine::EmitterSettings;
using engine::ParticlePool;
using engine::Vec2;
using engine::Vec3;

// Without spread in lifetime and speed, particles live 1 s and set out at 2 units per second, so
// results can be worked out by hand. Tests change single fields from there.
EmitterSettings Spray(int count) {
  EmitterSettings e;
  e.count = count;
  e.lifetime = 1.0f;
  e.lifetimeSpread = 0.0f;
  e.speed = 2.0f;
  e.speedSpread = 0.0f;
  e.spread = 30.0f;
  return e;
}

TEST(ParticlePool, ParticlesLiveTheirLifeAndGo) {
  ParticlePool pool;
  pool.Emit(Spray(10), {1, 2, 3});
  ASSERT_EQ(pool.size(), 10u);
  for (const engine::Particle& p : pool) {
    EXPECT_NEAR((p.position - Vec3{1, 2, 3}).Length(), 0.0f, 1e-5f);
    EXPECT_NEAR(p.velocity.Length(), 2.0f, 1e-4f);
    // Within the 30 degree cone round up.
    EXPECT_GE(p.velocity.y / 2.0f, std::cos(30.0f * 3.14159265f / 180.0f) - 1e-4f);
  }
  // 59 frames are 0.983 s of a 1 s life, and the double step below makes it 1.017 s. Keeping clear
  // of 1 s on both sides stops rounding in the summed time from deciding the result.
  for (int i = 0; i < 59; ++i) pool.Update(1.0f / 60.0f, nullptr, 0);
  EXPECT_EQ(pool.size(), 10u);
  pool.Update(2.0f / 60.0f, nullptr, 0);
  EXPECT_EQ(pool.size(), 0u);
}

TEST(ParticlePool, GravityAndDragBendTheFlight) {
  ParticlePool pool;
  EmitterSettings e = Spray(1);
  e.spread = 0.0f;
  e.direction = {1, 0, 0};
  e.gravity = 10.0f;
  pool.Emit(e, {});
  for (int i = 0; i < 30; ++i) pool.Update(1.0f / 60.0f, nullptr, 0);
  EXPECT_LT(pool[0].position.y, -0.9f);  // about g t² / 2 = 1.25 m down after 0.5 s
  EXPECT_NEAR(pool[0].position.x, 1.0f, 0.05f);
  ParticlePool dragged;
  e.gravity = 0.0f;
  e.drag = 1.0f;
  dragged.Emit(e, {});
  for (int i = 0; i < 30; ++i) dragged.Update(1.0f / 60.0f, nullptr, 0);
  EXPECT_LT(dragged[0].position.x, 0.85f);
}

TEST(ParticlePool, SameEmitsGiveTheSameParticles) {
  ParticlePool a, b;
  EmitterSettings e = Spray(20);
  e.lifetimeSpread = 0.5f;
  e.speedSpread = 1.0f;
  e.spread = 180.0f;
  e.colors = {engine::Color::Red(), engine::Color::Green(), engine::Color::White()};
  // Both pools get the same calls. If they drew from one shared random generator, b would get
  // other numbers than a and the exact comparisons below would fail.
  for (ParticlePool* p : {&a, &b}) {
    p->Emit(e, {});
    p->Update(0.1f, nullptr, 0);
  }
  ASSERT_EQ(a.size(), b.size());
  bool varied = false;
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].position, b[i].position);
    EXPECT_EQ(a[i].color, b[i].color);
    varied = varied || !(a[i].position == a[0].position) || !(a[i].color == a[0].color);
  }
  EXPECT_TRUE(varied) << "the spreads give every particle its own flight";
}

TEST(ParticlePool, AFullPoolDropsTheOldestWithoutAllocating) {
  ParticlePool pool;
  const EmitterSettings spray = Spray(200);
  pool.Emit(spray, {});
  const long before = hbtest::AllocationCount();
  for (int i = 0; i < 10; ++i) {
    pool.Emit(spray, {static_cast<float>(i), 0, 0});
    pool.Update(1.0f / 60.0f, nullptr, 0);
  }
  EXPECT_EQ(hbtest::AllocationCount() - before, 0);
  EXPECT_EQ(pool.size(), ParticlePool::kCapacity);
  // One emit before the loop and ten in it make 2200 particles. Just ten frames have passed, so
  // none has died of age and all those above the capacity count as dropped.
  EXPECT_EQ(pool.dropped(), 11u * 200u - ParticlePool::kCapacity);
  // The last emit is all there.
  int last = 0;
  // The last emit started at x = 9 and has moved for one frame, at most 2 / 60 = 0.03 units; the
  // one before it started a whole unit away.
  for (const engine::Particle& p : pool) last += std::fabs(p.position.x - 9.0f) < 0.5f;
  EXPECT_EQ(last, 200);
}

TEST(ParticlePool, ParticlesFlyIntoTheirAnchor) {
  ParticlePool pool;
  EmitterSettings e = Spray(5);
  e.space = engine::ParticleSpace::Screen;
  e.speed = 300.0f;
  pool.Emit(e, {100, 100, 0}, 1);
  const Vec2 anchors[2] = {{0, 0}, {500, 900}};
  // One frame short of the 1 s lifetime, so the particles are still there to be measured.
  for (int i = 0; i < 59; ++i) pool.Update(1.0f / 60.0f, anchors, 2);
  ASSERT_EQ(pool.size(), 5u);
  // From about 900 units away to within a tenth of that, whichever way each set out.
  for (const engine::Particle& p : pool) {
    EXPECT_LT((p.position - Vec3{500, 900, 0}).Length(), 90.0f);
  }
}

TEST(CameraShake, HitsThenSettles) {
  engine::CameraShake shake;
  EXPECT_EQ(shake.offset(), Vec3{});
  shake.Kick(0.5f, 0.4f);
  float early = 0.0f;
  for (int i = 0; i < 6; ++i) {
    shake.Update(1.0f / 60.0f);
    early = std::max(early, shake.offset().Length());
  }
  EXPECT_GT(early, 0.1f);
  EXPECT_LE(early, 0.5f * 1.3f);
  // A weaker kick does not cut a strong shake short.
  shake.Kick(0.05f, 2.0f);
  // With the six frames above this makes 26, or 0.433 s, just past the first kick's 0.4 s. Had the
  // weaker kick's 2 s been taken over, the shake would still be active.
  for (int i = 0; i < 20; ++i) shake.Update(1.0f / 60.0f);
  EXPECT_FALSE(shake.active());
  EXPECT_EQ(shake.offset(), Vec3{});
  // Held time holds the shake as it is.
  shake.Kick(0.5f, 0.4f);
  shake.Update(0.0f);
  EXPECT_TRUE(shake.active());
}

}  // namespace
