/*
 * Covers the awkward moments in a tween's life: targets destroyed while it runs, callbacks that
 * start or kill tweens during the update, and long playback without heap use. The tests keep
 * handles and a record of callbacks, step the world, then check which handles are still active and
 * which callbacks ran. The callbacks capture test locals by reference, so those locals must
 * outlive the frames that may run them.
 */
#include <string>
#include <vector>

#include "engine/ui/Image.h"
#include "tests/engine/tween/TweenFixture.h"
#include "tests/support/AllocationCounter.h"

using namespace engine;

namespace {

class TweenSafetyTest : public engine::tweentest::TweenFixture {};

TEST_F(TweenSafetyTest, DestroyedTargetStopsItsTweensAndSequencesWithoutCompleting) {
  Transform* a = MakeObject("a");
  Transform* b = MakeObject("b");
  Transform* c = MakeObject("c");
  auto* image = c->gameObject()->AddComponent<Image>();
  std::vector<std::string> log;
  Tween onA = tweens.DOMoveX(a, 1, 1.0f).OnComplete([&] { log.push_back("a"); });
  Sequence seq = tweens.CreateSequence()
                     .Append(tweens.DOMoveX(c, 1, 0.2f))
                     .Append(tweens.DOScale(b, 2.0f, 1.0f))
                     .AppendCallback([&] { log.push_back("seq callback"); })
                     .OnComplete([&] { log.push_back("seq"); });
  Tween fade = tweens.DOFade(image, 0, 1.0f).OnComplete([&] { log.push_back("fade"); });
  Tween moveC = tweens.DOMoveY(c, 1, 1.0f).OnComplete([&] { log.push_back("c"); });
  // The sequence's first part lasts 12 frames, so by frame 20 it is scaling b, the object
  // destroyed below.
  Frames(20);

  world.Destroy(a->gameObject());
  world.Destroy(b->gameObject());  // inside the sequence
  world.Destroy(image);            // the component alone: c's move goes on
  Frames(1);
  EXPECT_FALSE(onA.IsActive());
  EXPECT_FALSE(seq.IsActive());
  EXPECT_FALSE(fade.IsActive());
  EXPECT_TRUE(moveC.IsActive());
  Frames(120);
  // Losing a target ends a tween without its OnComplete, so only the move on the surviving c
  // reports.
  EXPECT_EQ(log, (std::vector<std::string>{"c"}));
  EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweenSafetyTest, CompletionCallbacksMayStartAndKillTweens) {
  Transform* t = MakeObject("t");
  Transform* other = MakeObject("other");
  // Declared ahead of the tween so that its callback can capture the handle by reference and find
  // it filled in by the time it runs.
  Tween self;
  int chained = 0;
  std::vector<Tween> spawned;
  Tween victim = tweens.DOMoveX(other, 1, 1.0f).OnComplete([&] { ADD_FAILURE() << "killed"; });
  self = tweens.DOMoveX(t, 1, 0.1f).OnComplete([&] {
    self.Kill();  // itself, while completing
    tweens.Kill(other);
    // Enough new tweens to grow the pool while it is being walked.
    for (int i = 0; i < 600; ++i) spawned.push_back(tweens.DOMoveY(t, 1, 0.1f));
    tweens.DOMoveX(t, 5, 0.1f).SetEase(Ease::Linear).OnComplete([&] { ++chained; });
  });
  // 0.1 s is 6 frames, so the callback runs in the last of these.
  Frames(6);
  EXPECT_FALSE(victim.IsActive());
  EXPECT_EQ(t->position().x, 1.0f);  // the chained tween waits for the next frame
  Frames(6);
  EXPECT_NEAR(t->position().x, 5.0f, 1e-4f);
  EXPECT_EQ(chained, 1);
  EXPECT_NEAR(t->position().y, 1.0f, 1e-4f);
  for (const Tween& s : spawned) EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenSafetyTest, SequenceCallbackMayKillItsSequence) {
  Transform* t = MakeObject("t");
  std::vector<std::string> log;
  Sequence seq;
  // Both callbacks sit at time 0, where a single step could run one straight after the other. The
  // kill has to take effect between them.
  seq = tweens.CreateSequence()
            .AppendCallback([&] {
              log.push_back("first");
              seq.Kill();
            })
            .AppendCallback([&] { log.push_back("second"); })
            .Append(tweens.DOMoveX(t, 1, 0.1f))
            .OnComplete([&] { log.push_back("complete"); });
  Frames(20);
  EXPECT_EQ(log, (std::vector<std::string>{"first"}));
  EXPECT_EQ(t->position().x, 0.0f);
}

TEST_F(TweenSafetyTest, AdvancingDoesNotAllocate) {
  std::vector<Transform*> objects;
  for (int i = 0; i < 1000; ++i) {
    Transform* t = MakeObject("t");
    objects.push_back(t);
    tweens.DOMove(t, {1, 2, 3}, 0.3f).SetLoops(-1, LoopType::Yoyo);
  }
  for (int i = 0; i < 50; ++i) {
    tweens.CreateSequence()
        .Append(tweens.DOScale(objects[i], 2.0f, 0.1f))
        .AppendInterval(0.05f)
        .AppendCallback([] {})
        .Append(tweens.DORotate(objects[i], {0, 90, 0}, 0.1f))
        .SetLoops(-1);
  }
  Frames(2);  // first steps may size the lists
  const long before = hbtest::AllocationCount();
  // Long enough to cross loop ends as well: a move's play is 18 frames and a sequence's lap 15, so
  // restarts, turns and callbacks are all measured.
  Frames(120);
  EXPECT_EQ(hbtest::AllocationCount() - before, 0);
  // 1000 moves plus 50 sequences; the parts inside a sequence are not counted.
  EXPECT_EQ(tweens.activeCount(), 1050u);
}

}  // namespace
