/*
 * Checks single tweens from start to finish: what each kind writes to its target, how ease, delay,
 * loops and rotation mode shape the values, and what time scale, kills and old handles do to them.
 * A test makes a tween through the manager, chains settings on the returned handle, steps the
 * world and reads the target back. Many tests set a linear ease so that the expected value is
 * plain arithmetic on frame counts, with 30 frames to 0.5 s.
 */
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/engine/tween/TweenFixture.h"

using namespace engine;
using engine::tweentest::ExpectVec3Near;

namespace {

class TweenTest : public engine::tweentest::TweenFixture {};

// Each kind of tween, 0.5 s linear: halfway at 15 frames, exactly the end at 30.
TEST_F(TweenTest, KindsReachHalfwayAndTheirEnd) {
  // start makes the tween and read fetches the values it should change, so one loop can run kinds
  // with different targets. half and end need as many entries as read returns, because both are
  // indexed by that count.
  struct Case {
    const char* name;
    std::function<Tween(TweenManager&, GameObject*)> start;
    std::function<std::vector<float>(GameObject*)> read;
    std::vector<float> half, end;
  };
  auto pos = [](GameObject* g) {
    Vec3 p = g->transform()->position();
    return std::vector<float>{p.x, p.y, p.z};
  };
  auto local = [](GameObject* g) {
    Vec3 p = g->transform()->localPosition();
    return std::vector<float>{p.x, p.y, p.z};
  };
  auto scale = [](GameObject* g) {
    Vec3 s = g->transform()->localScale();
    return std::vector<float>{s.x, s.y, s.z};
  };
  auto imageColor = [](GameObject* g) {
    Color c = g->GetComponent<Image>()->color;
    return std::vector<float>{c.r, c.g, c.b, c.a};
  };
  auto textColor = [](GameObject* g) {
    Color c = g->GetComponent<Text>()->color;
    return std::vector<float>{c.r, c.g, c.b, c.a};
  };
  const Case cases[] = {
      // The object starts at (2, 0, 0) under a parent at (10, 0, 0) scaled 2.
      {"DOMove world",
       [](TweenManager& m, GameObject* g) {
         // The world start is x = 10 + 2 * 2 = 14, so halfway to 10 is 12.
         return m.DOMove(g->transform(), {10, 4, 0}, 0.5f);
       },
       pos,
       {12, 2, 0},
       {10, 4, 0}},
      {"DOLocalMove",
       [](TweenManager& m, GameObject* g) {
         // Local values ignore the parent's offset and scale: halfway from 2 to 4 is 3.
         return m.DOLocalMove(g->transform(), {4, 2, -2}, 0.5f);
       },
       local,
       {3, 1, -1},
       {4, 2, -2}},
      {"DOLocalMoveY leaves x and z",
       [](TweenManager& m, GameObject* g) { return m.DOLocalMoveY(g->transform(), 6, 0.5f); },
       local,
       {2, 3, 0},
       {2, 6, 0}},
      {"DOMove relative",
       [](TweenManager& m, GameObject* g) {
         // The end is the world start (14, 0, 0) plus this offset, not the offset itself.
         return m.DOMove(g->transform(), {0, 0, 4}, 0.5f).SetRelative();
       },
       pos,
       {14, 0, 2},
       {14, 0, 4}},
      {"DOScale uniform",
       [](TweenManager& m, GameObject* g) { return m.DOScale(g->transform(), 3.0f, 0.5f); },
       scale,
       {2, 2, 2},
       {3, 3, 3}},
      {"DOColor image",
       [](TweenManager& m, GameObject* g) {
         return m.DOColor(g->GetComponent<Image>(), Color::Red(), 0.5f);
       },
       imageColor,
       {1, 0.5f, 0.5f, 1},
       {1, 0, 0, 1}},
      {"DOFade text keeps rgb",
       [](TweenManager& m, GameObject* g) {
         // Three different channel values, so that a fade touching anything but alpha would show.
         g->GetComponent<Text>()->color = Color{0.2f, 0.4f, 0.6f, 1};
         return m.DOFade(g->GetComponent<Text>(), 0.0f, 0.5f);
       },
       textColor,
       {0.2f, 0.4f, 0.6f, 0.5f},
       {0.2f, 0.4f, 0.6f, 0}},
      {"DOAnchorPosX",
       [](TweenManager& m, GameObject* g) {
         auto* rt = g->GetComponent<RectTransform>();
         rt->anchoredPosition = {100, -147};
         return m.DOAnchorPosX(rt, 0, 0.5f);
       },
       [](GameObject* g) {
         Vec2 a = g->GetComponent<RectTransform>()->anchoredPosition;
         return std::vector<float>{a.x, a.y};
       },
       {50, -147},
       {0, -147}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own objects, so no start value depends on the case before.
    Transform* parent = MakeObject("parent", {10, 0, 0});
    parent->SetLocalScale({2, 2, 2});
    GameObject* g = world.CreateObject("g", parent);
    g->transform()->SetLocalPosition({2, 0, 0});
    g->AddComponent<Image>();
    g->AddComponent<Text>();
    g->AddComponent<RectTransform>();
    int completed = 0;
    // The settings are chained after start returns but before the first step, in time to apply to
    // the whole tween.
    Tween tw = c.start(tweens, g).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    Frames(15);
    std::vector<float> v = c.read(g);
    ASSERT_EQ(v.size(), c.half.size());
    for (size_t i = 0; i < v.size(); ++i) EXPECT_NEAR(v[i], c.half[i], 1e-3f) << "half " << i;
    EXPECT_TRUE(tw.IsActive());
    Frames(15);
    v = c.read(g);
    for (size_t i = 0; i < v.size(); ++i) EXPECT_NEAR(v[i], c.end[i], 1e-4f) << "end " << i;
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(tw.IsActive());
    // Further frames must not run the completion a second time.
    Frames(5);
    EXPECT_EQ(completed, 1);
    world.DestroyImmediate(parent->gameObject());
  }
}

TEST_F(TweenTest, DefaultEaseIsQuadOutAndEasesShapeTheProgress) {
  Transform* a = MakeObject("a");
  Transform* b = MakeObject("b");
  tweens.DOMoveX(a, 10, 1.0f);
  tweens.DOMoveX(b, 10, 1.0f).SetEase(Ease::SineOut);
  Frames(30);
  // QuadOut at half time is 1 - 0.5^2 = 0.75 and SineOut is sin(45 degrees) = 0.70711, each times
  // 10.
  EXPECT_NEAR(a->position().x, 7.5f, 1e-3f);
  EXPECT_NEAR(b->position().x, 7.0711f, 1e-3f);
}

TEST_F(TweenTest, DelayHoldsTheStartAndReadsTheStartValueAfterIt) {
  Transform* t = MakeObject("t");
  tweens.DOMoveX(t, 10, 0.5f).SetEase(Ease::Linear).SetDelay(0.5f);
  // One frame short of the 30-frame delay.
  Frames(29);
  EXPECT_EQ(t->position().x, 0.0f);
  t->SetPosition({4, 0, 0});  // moved by something else during the delay
  Frames(16);                 // 0.25 s into the tween
  // Halfway from 4 to 10 is 7. A start value read when the tween was made would give 5 instead.
  EXPECT_NEAR(t->position().x, 7.0f, 1e-3f);
  Frames(15);
  EXPECT_NEAR(t->position().x, 10.0f, 1e-4f);
}

TEST_F(TweenTest, ATweenMadeDuringAFrameStartsOnTheNext) {
  // Update runs inside the world's step, which lets the test start a tween in the middle of a
  // frame.
  struct Starter : Component {
    std::function<void()> once;
    void Update() override {
      // The exchange empties the member before the call, so the function runs once and a later
      // Update finds nothing to do.
      if (once) std::exchange(once, nullptr)();
    }
  };
  Transform* t = MakeObject("t");
  auto* starter = t->gameObject()->AddComponent<Starter>();
  Frames(1);
  starter->once = [&] { tweens.DOMoveX(t, 1, 0.5f).SetEase(Ease::Linear); };
  Frames(1);
  EXPECT_EQ(t->position().x, 0.0f);
  // 15 of 30 frames, counted from the frame after the one that made the tween.
  Frames(15);
  EXPECT_NEAR(t->position().x, 0.5f, 1e-3f);
}

TEST_F(TweenTest, Loops) {
  struct Case {
    LoopType type;
    int loops;
    int frames;
    float expected;
    bool active;
  };
  // A play is 30 frames. Frame 36 is 6 frames into the second play: 6/30 = 0.2 on a restart, 1 -
  // 0.2 = 0.8 on a yoyo. Two yoyo plays finish back at 0. The endless case adds 600 frames,
  // exactly 20 plays, and so lands on 0.2 again.
  const Case cases[] = {
      {LoopType::Restart, 3, 36, 0.2f, true},  // 0.6 s: 0.1 s into the second play
      {LoopType::Restart, 3, 90, 1.0f, false},
      {LoopType::Yoyo, 3, 36, 0.8f, true},  // the second play runs backwards
      {LoopType::Yoyo, 2, 60, 0.0f, false},
      {LoopType::Restart, -1, 36 + 600, 0.2f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "loops " << c.loops << " frames " << c.frames);
    Transform* t = MakeObject("t");
    int completed = 0;
    Tween tw =
        tweens.DOMoveX(t, 1, 0.5f).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnComplete([&] {
          ++completed;
        });
    Frames(c.frames);
    EXPECT_NEAR(t->position().x, c.expected, 1e-3f);
    EXPECT_EQ(tw.IsActive(), c.active);
    // Completion belongs to the end of the last play, not to each one.
    EXPECT_EQ(completed, c.active ? 0 : 1);
    // Stops the cases that are still running before their target is destroyed; for the others the
    // handle is already inactive.
    tw.Kill();
    world.DestroyImmediate(t->gameObject());
  }
}

// 350 -> 10 goes through 0, not back through 180; 350 -> -10 is the same heading.
TEST_F(TweenTest, RotationsTakeTheShorterArcUnlessAskedNot) {
  struct Case {
    float fromYaw;
    float toYaw;
    RotateMode mode;
    float halfYaw;
  };
  // 0 to 270 separates the modes: Fast turns -90 degrees and passes 315 halfway, while
  // FastBeyond360 turns the full +270 and passes 135. From 350 to -10 there is nothing to turn, so
  // halfway is still 350.
  const Case cases[] = {
      {350, 10, RotateMode::Fast, 0},           {350, -10, RotateMode::Fast, 350},
      {10, 350, RotateMode::Fast, 0},           {0, 270, RotateMode::Fast, 315},
      {0, 270, RotateMode::FastBeyond360, 135},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fromYaw << " -> " << c.toYaw);
    Transform* t = MakeObject("t");
    t->SetEulerAngles({0, c.fromYaw, 0});
    tweens.DORotate(t, {0, c.toYaw, 0}, 1.0f, c.mode).SetEase(Ease::Linear);
    float farthest = 0;  // from the midpoint, along the way
    for (int i = 0; i < 60; ++i) {
      Frames(1);
      if (i == 29) {
        // i is 29 after 30 frames, the midpoint. DeltaAngle compares headings across the wrap, so
        // 359.99 counts as close to 0.
        EXPECT_NEAR(mathf::DeltaAngle(t->eulerAngles().y, c.halfYaw), 0, 0.05f);
      }
      farthest = std::max(farthest, std::fabs(mathf::DeltaAngle(c.halfYaw, t->eulerAngles().y)));
    }
    EXPECT_NEAR(mathf::DeltaAngle(t->eulerAngles().y, c.toYaw), 0, 0.05f);
    // The degrees the turn should cover: the shortest difference for Fast, the plain one
    // otherwise.
    const float span = std::fabs(c.mode == RotateMode::Fast ? mathf::DeltaAngle(c.fromYaw, c.toYaw)
                                                            : c.toYaw - c.fromYaw);
    // On the right arc no point is farther from the midpoint than half the turn. For 350 to 10 the
    // limit is 10.1 degrees, which a turn the long way round would far exceed.
    EXPECT_LE(farthest, span / 2 + 0.1f) << "strayed off the arc";
    world.DestroyImmediate(t->gameObject());
  }
}

TEST_F(TweenTest, RelativeEulerSpinTurnsAllTheWay) {
  Transform* t = MakeObject("t");
  // As a heading, 360 equals 0, so a shortest-arc turn would not move at all. The relative spin
  // passes 90 after a quarter of the time and 270 after three quarters.
  tweens.DOLocalRotate(t, {0, 360, 0}, 1.0f).SetRelative().SetEase(Ease::Linear);
  Frames(15);
  EXPECT_NEAR(t->localEulerAngles().y, 90, 0.05f);
  Frames(30);
  EXPECT_NEAR(t->localEulerAngles().y, 270, 0.05f);
}

TEST_F(TweenTest, TimeScaleZeroFreezes) {
  Transform* t = MakeObject("t");
  int completed = 0;
  tweens.DOMoveX(t, 1, 0.5f).SetEase(Ease::Linear).SetDelay(0.1f).OnComplete([&] { ++completed; });
  // 6 frames of delay, then 6 frames of the move.
  Frames(12);
  const float before = t->position().x;
  EXPECT_GT(before, 0.0f);
  world.time().timeScale = 0.0f;
  Frames(600);
  EXPECT_EQ(t->position().x, before);
  EXPECT_EQ(completed, 0);
  world.time().timeScale = 1.0f;
  // 24 of the move's 30 frames were left when time stopped, so these are enough to finish it.
  Frames(30);
  EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, KillByTargetStopsWithoutCompleting) {
  Transform* a = MakeObject("a");
  Transform* b = MakeObject("b");
  auto* image = a->gameObject()->AddComponent<Image>();
  std::vector<std::string> done;
  Tween move =
      tweens.DOMoveX(a, 1, 0.5f).SetEase(Ease::Linear).OnComplete([&] { done.push_back("move"); });
  tweens.DOFade(image, 0, 0.5f).OnComplete([&] { done.push_back("fade"); });
  tweens.DOMoveX(b, 1, 0.5f).OnComplete([&] { done.push_back("other"); });
  Frames(15);
  EXPECT_EQ(tweens.Kill(image), 2);  // the key is the object: both tweens of `a`
  EXPECT_FALSE(move.IsActive());
  const float frozen = a->position().x;
  Frames(30);
  EXPECT_EQ(a->position().x, frozen);
  // The tween on b has had 45 frames for its 30, and no kill reached it.
  EXPECT_EQ(done, (std::vector<std::string>{"other"}));
  EXPECT_EQ(tweens.Kill(a), 0);
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEnd) {
  Transform* t = MakeObject("t");
  int completed = 0;
  // The delay far outlasts the two frames below, so the kill arrives before the move has begun.
  tweens.DOMoveX(t, 3, 1.0f).SetDelay(5).OnComplete([&] { ++completed; });
  Frames(2);
  // The second argument asks for completion: the rest of the delay is skipped, the end value is
  // written and OnComplete runs within the call.
  EXPECT_EQ(tweens.Kill(t->gameObject(), true), 1);
  EXPECT_EQ(t->position().x, 3.0f);
  EXPECT_EQ(completed, 1);
  // Past the 360 frames that delay and move would have taken, so a tween still alive would
  // complete again.
  Frames(400);
  EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, StaleHandlesDoNotReachNewTweens) {
  Transform* t = MakeObject("t");
  Tween first = tweens.DOMoveX(t, 1, 0.1f);
  Frames(10);
  EXPECT_FALSE(first.IsActive());
  Tween second = tweens.DOMoveX(t, 5, 0.5f);  // likely reuses the slot
  first.Kill();
  // Had these settings reached the second tween, it would wait 100 s and loop without end, and the
  // checks below would fail.
  first.SetLoops(-1).SetDelay(100);
  EXPECT_TRUE(second.IsActive());
  Frames(30);
  EXPECT_NEAR(t->position().x, 5.0f, 1e-4f);
  EXPECT_FALSE(second.IsActive());
}

}  // namespace
