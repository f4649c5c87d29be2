/*
 * Steps sequences at 60 frames per second and checks when their parts, pauses and callbacks take
 * effect. Each test builds a sequence from tweens, advances the world with Frames, then compares
 * transforms and recorded frame numbers with times worked out by hand. A tween handed to a
 * sequence is no longer counted by itself and follows the sequence's clock, whether it is
 * appended, joined to the part before it or inserted at a set time.
 */
#include <string>
#include <vector>

#include "engine/trace/Log.h"
#include "engine/ui/Image.h"
#include "tests/engine/tween/TweenFixture.h"

using namespace engine;
using engine::tweentest::ExpectVec3Near;

namespace {

class SequenceTest : public engine::tweentest::TweenFixture {};

// A swipe: move, pause, move back, callback; played twice from the start.
TEST_F(SequenceTest, AppendIntervalAndCallbackTimingOverLoops) {
  Transform* finger = MakeObject("finger");
  std::vector<int64_t> callbacks, completed;
  Sequence seq = tweens.CreateSequence();
  // One play lasts 0.3 + 0.1 + 0.6 = 1.0 s, or 60 frames: the first move ends at frame 18, the
  // pause at 24, the second move and the callback at 60.
  seq.Append(tweens.DOLocalMove(finger, {213, -30, 0}, 0.3f).SetEase(Ease::Linear))
      .AppendInterval(0.1f)
      .Append(tweens.DOLocalMove(finger, {-120, -30, 0}, 0.6f).SetEase(Ease::Linear))
      .AppendCallback([&] { callbacks.push_back(frame()); })
      .SetLoops(2)
      .OnComplete([&] { completed.push_back(frame()); });
  EXPECT_EQ(tweens.activeCount(), 1u);  // the parts belong to the sequence

  Frames(18);  // 0.3 s
  ExpectVec3Near(finger->localPosition(), {213, -30, 0});
  Frames(6);  // the pause
  ExpectVec3Near(finger->localPosition(), {213, -30, 0});
  Frames(18);  // halfway through the second move, which starts where the first ended
  // 18 of the move's 36 frames: x is 213 + (-120 - 213) / 2 = 46.5.
  ExpectVec3Near(finger->localPosition(), {46.5f, -30, 0});
  Frames(17);
  // Frame 59, one short of the callback.
  EXPECT_TRUE(callbacks.empty());
  Frames(1);  // 1.0 s: the end of the first play
  EXPECT_EQ(callbacks, (std::vector<int64_t>{60}));
  EXPECT_TRUE(completed.empty());

  Frames(1);  // the second play restarts from the very first start value
  // The first move takes 18 frames, so one frame covers 1/18 of the way from 0, not from -120
  // where the last play ended.
  ExpectVec3Near(finger->localPosition(), {213.0f / 18.0f, -30.0f / 18.0f, 0});
  Frames(59);
  ExpectVec3Near(finger->localPosition(), {-120, -30, 0});
  EXPECT_EQ(callbacks, (std::vector<int64_t>{60, 120}));
  EXPECT_EQ(completed, (std::vector<int64_t>{120}));
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, JoinInsertAndInsertCallback) {
  Transform* a = MakeObject("a");
  Transform* b = MakeObject("b");
  auto* image = a->gameObject()->AddComponent<Image>();
  int64_t calledAt = 0, doneAt = 0;
  // The scale sits at 0 s and Join starts the colour with it, while the inserted parts take times
  // from the sequence's start: 0.5 s is frame 30 and 0.25 s is frame 15. The inserted move ends
  // together with the others, so the whole still lasts 1 s.
  tweens.CreateSequence()
      .Append(tweens.DOScale(a, 2.0f, 1.0f).SetEase(Ease::Linear))
      .Join(tweens.DOColor(image, Color::Red(), 1.0f).SetEase(Ease::Linear))
      .Insert(0.5f, tweens.DOLocalMoveY(b, 10, 0.5f).SetEase(Ease::Linear))
      .InsertCallback(0.25f, [&] { calledAt = frame(); })
      .OnComplete([&] { doneAt = frame(); });
  Frames(30);
  ExpectVec3Near(a->localScale(), {1.5f, 1.5f, 1.5f});
  EXPECT_NEAR(image->color.g, 0.5f, 1e-3f);
  // The move of b begins only now, at frame 30.
  EXPECT_NEAR(b->localPosition().y, 0.0f, 1e-4f);
  EXPECT_EQ(calledAt, 15);
  Frames(15);
  EXPECT_NEAR(b->localPosition().y, 5.0f, 1e-3f);
  Frames(15);
  EXPECT_EQ(doneAt, 60);
  EXPECT_NEAR(b->localPosition().y, 10.0f, 1e-4f);
}

// Parts keep their own delay, ease and loops; their completions run inside the sequence.
TEST_F(SequenceTest, PartsKeepTheirOwnSettings) {
  Transform* t = MakeObject("t");
  t->SetLocalScale({0.2f, 0.2f, 0.2f});
  std::vector<std::string> log;
  // The first part takes its 0.25 s delay plus two plays of 0.25 s, 45 frames in all. The scale
  // adds 0.15 s, or 9 frames, which puts the end callback on frame 54.
  tweens.CreateSequence()
      .Append(tweens.DOMoveX(t, 1, 0.25f)
                  .SetEase(Ease::Linear)
                  .SetDelay(0.25f)
                  .SetLoops(2, LoopType::Yoyo)
                  .OnComplete([&] { log.push_back("pulse@" + std::to_string(frame())); }))
      .Append(tweens.DOScale(t, 1.0f, 0.15f).SetEase(Ease::CircOut))
      .AppendCallback([&] { log.push_back("end@" + std::to_string(frame())); });
  Frames(15);
  EXPECT_EQ(t->position().x, 0.0f);  // its delay
  Frames(15);
  EXPECT_NEAR(t->position().x, 1.0f, 1e-3f);
  Frames(15);
  EXPECT_NEAR(t->position().x, 0.0f, 1e-3f);  // yoyo back
  EXPECT_EQ(log, (std::vector<std::string>{"pulse@45"}));
  Frames(4);  // 4/9 of the CircOut scale: 0.2 + 0.8 * sqrt(1 - (5/9)^2)
  EXPECT_NEAR(t->localScale().x, 0.86519f, 1e-3f);
  Frames(5);
  EXPECT_NEAR(t->localScale().x, 1.0f, 1e-4f);
  EXPECT_EQ(log, (std::vector<std::string>{"pulse@45", "end@54"}));
}

TEST_F(SequenceTest, InfiniteRestartKeepsPlayingUntilKilled) {
  Transform* t = MakeObject("t");
  int laps = 0;
  Sequence seq = tweens.CreateSequence()
                     .Append(tweens.DOMoveX(t, 1, 0.2f).SetEase(Ease::Linear))
                     .AppendCallback([&] { ++laps; })
                     .SetLoops(-1);
  Frames(120);
  // 120 frames are ten laps of 12, and the tenth callback falls on the last frame.
  EXPECT_EQ(laps, 10);
  EXPECT_TRUE(seq.IsActive());
  seq.Kill();
  Frames(30);
  EXPECT_EQ(laps, 10);
}

TEST_F(SequenceTest, RefusesATweenThatIsAlreadyPlaying) {
  Transform* t = MakeObject("t");
  Tween running = tweens.DOMoveX(t, 1, 1.0f).SetEase(Ease::Linear);
  Frames(30);
  Log::ClearRecent();
  // The 10 s delay tells the two outcomes apart: a tween taken over by the sequence would stand
  // still at 0.5, while one left alone reaches 45/60 = 0.75.
  Sequence seq = tweens.CreateSequence().Append(running).SetDelay(10);
  EXPECT_TRUE(Log::Contains("Sequence"));
  Frames(15);  // it goes on by itself instead of waiting for the sequence
  EXPECT_NEAR(t->position().x, 0.75f, 1e-3f);
  EXPECT_TRUE(seq.IsActive());
}

}  // namespace
