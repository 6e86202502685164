/*
 * Checks tweens, which move a value from a start to a target over time as the engine steps. The
 * tests make them through Tweens, step the engine by known amounts, and compare the target with a
 * value worked out by hand from the easing curve. Sequences chain tweens one after another or side
 * by side, and the later tests cover killing, pausing, destroyed targets and callbacks that change
 * the set of running tweens. Running tweens are counted across all of Tweens, not per object.
 */
#include "platform/animation/tween.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/ui/image.h"

namespace dz {
namespace {

TEST(TweenEaseTest, CurvesHaveTheirStandardShape) {
  for (Ease ease : {Ease::Linear, Ease::InOutSine, Ease::OutBack}) {
    // The ends are compared without tolerance, since an ended tween must land on its target and
    // not merely near it.
    EXPECT_EQ(EaseValue(ease, 0), 0);
    EXPECT_EQ(EaseValue(ease, 1), 1);
  }
  EXPECT_FLOAT_EQ(EaseValue(Ease::Linear, 0.25f), 0.25f);
  EXPECT_FLOAT_EQ(EaseValue(Ease::InOutSine, 0.5f), 0.5f);
  EXPECT_LT(EaseValue(Ease::InOutSine, 0.25f), 0.25f);  // slow start
  // OutBack: 1 + 2.70158 (-0.5)^3 + 1.70158 (-0.5)^2 at half time, already past the end.
  EXPECT_NEAR(EaseValue(Ease::OutBack, 0.5f), 1.0876975f, 1e-6f);
  float peak = 0;
  // The curve is sampled at 101 points, so the highest sample may miss the true peak slightly; the
  // tolerance allows for that.
  for (int i = 0; i <= 100; ++i) peak = std::max(peak, EaseValue(Ease::OutBack, i / 100.0f));
  EXPECT_NEAR(peak, 1.1f, 0.01f);  // the documented overshoot of about 10%
}

class TweenTest : public ::testing::Test {
 protected:
  Engine engine;
  // The members depend on their order: the board is created by the engine, and t refers to the
  // board's transform.
  GameObject& board = engine.CreateObject("Board");
  Transform& t = board.transform();
};

TEST_F(TweenTest, MoveHasTheEasedValueAtHalfTimeAndEndsExactlyOnTarget) {
  const Vec3 from{-0.076f, -0.004f, 0.182f};
  const Vec3 to{-0.076f, 0.25f, 0.13f};
  for (Ease ease : {Ease::Linear, Ease::InOutSine, Ease::OutBack}) {
    t.set_localPosition(from);
    int completions = 0;
    Tween tween = Tweens::MoveLocal(t, to, 0.5f).SetEase(ease).OnComplete([&] { ++completions; });
    engine.Step(0.25);
    // Half of the 0.5 s has passed, so the eased fraction is read at 0.5. For OutBack it is about
    // 1.088, which puts y near 0.272, already beyond the target of 0.25.
    const float e = EaseValue(ease, 0.5f);
    EXPECT_TRUE(Approximately(t.localPosition(), from + (to - from) * e, 1e-6f))
        << static_cast<int>(ease);
    EXPECT_TRUE(tween.IsActive());
    engine.RunFrames(15);  // 0.25 s in frames of 1/60 s: float sums must not cost a frame
    EXPECT_EQ(t.localPosition(), to) << static_cast<int>(ease);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_EQ(completions, 1);
    // Further frames must not report the same completion again.
    engine.RunFrames(5);
    EXPECT_EQ(completions, 1);
  }
  // OutBack overshoots along the direction of travel: past the end in y.
  t.set_localPosition(from);
  Tweens::MoveLocal(t, to, 1).SetEase(Ease::OutBack);
  engine.Step(0.25);
  engine.Step(0.25);
  engine.Step(0.25);
  // At 0.75 of the duration OutBack gives about 1.064, so y is near 0.266 against a target of
  // 0.25. Clamping the eased fraction to 1 would fail here.
  EXPECT_GT(t.localPosition().y, to.y);
}

TEST_F(TweenTest, RotateTurnsTheShortWayAndEndsOnTheTargetRotation) {
  t.set_localEulerAngles({-90, 0, 0});
  const Quat from = t.localRotation();
  // Normalised first, because the final comparison is exact and a tiny difference in length would
  // fail it.
  const Quat target = Normalized(Quat::Euler(-163.402f, 0, 0));
  Tweens::RotateLocal(t, {-163.402f, 0, 0}, 0.6f).SetEase(Ease::InOutSine);
  engine.Step(0.3);
  // The two rotations are 73.402 degrees apart and InOutSine gives one half at half time, so about
  // 36.7 degrees should have been turned. Going the long way round would give a much larger angle.
  EXPECT_NEAR(Angle(from, t.localRotation()), Angle(from, target) / 2, 0.05f);
  engine.Step(0.3);
  EXPECT_TRUE(IsExactlyEqual(t.localRotation(), target));
}

TEST_F(TweenTest, FillAndFloatTweensFeedTheirTargets) {
  Image& bar = engine.CreateObject("Bar").AddComponent<Image>();
  bar.fillAmount = 0;
  // A start outside the range 10 to 20 shows whether the setter was called at all.
  float shown = -1;
  Tweens::Fill(bar, 1, 8);
  Tweens::Float(10, 20, 8, [&](float v) { shown = v; });
  engine.RunFrames(4, 0.25);  // 1 s of 8
  EXPECT_FLOAT_EQ(bar.fillAmount, 0.125f);
  // One second of 8 is an eighth: 0 to 1 gives 0.125, and 10 to 20 gives 11.25. No ease is set, so
  // this also fixes the default as linear.
  EXPECT_FLOAT_EQ(shown, 11.25f);
  engine.RunFor(7);
  EXPECT_EQ(bar.fillAmount, 1);
  EXPECT_EQ(shown, 20);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, DelayReadsTheStartValueWhenItEnds) {
  float value = 0;
  Tween tween = Tweens::MoveLocal(t, {4, 0, 0}, 0.5f).SetDelay(0.5f);
  engine.Step(0.25);
  EXPECT_EQ(t.localPosition(), Vec3::zero());
  t.set_localPosition({2, 0, 0});  // moved by other code during the delay
  engine.Step(0.25);
  engine.Step(0.25);
  // The delay ended at 0.5 s with x at 2, and 0.25 s of the 0.5 s move has run since: halfway from
  // 2 to 4 is 3. A start read at creation would give 2.
  EXPECT_TRUE(Approximately(t.localPosition(), Vec3{3, 0, 0}, 1e-6f));
  Tweens::Float(0, 1, 0, [&](float v) { value = v; });  // zero duration: ends at its first step
  engine.Step(0.25);
  EXPECT_EQ(value, 1);
  EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenTest, SequencePlaysAppendedTweensInOrderAndJoinedOnesTogether) {
  std::vector<std::string> order;
  GameObject& other = engine.CreateObject("Other");
  Sequence s = Tweens::NewSequence();
  // The first move runs from 0 to 0.5 s with the joined one beside it until 0.25 s; the second
  // runs from 0.5 to 1 s, and the callback follows it. A join starts with the tween appended
  // before it and does not delay the next one.
  s.Append(Tweens::MoveLocal(t, {1, 0, 0}, 0.5f).OnComplete([&] { order.push_back("first"); }))
      .Join(Tweens::MoveLocal(other.transform(), {0, 1, 0}, 0.25f).OnComplete([&] {
        order.push_back("joined");
      }))
      .Append(Tweens::MoveLocal(t, {1, 2, 0}, 0.5f).OnComplete([&] { order.push_back("second"); }))
      .AppendCallback([&] { order.push_back("callback"); });
  s.OnComplete([&] { order.push_back("sequence"); });
  EXPECT_EQ(Tweens::ActiveCount(), 1);  // the tweens inside play as part of the sequence

  engine.Step(0.25);
  EXPECT_TRUE(Approximately(t.localPosition(), Vec3{0.5f, 0, 0}, 1e-6f));
  EXPECT_EQ(other.transform().localPosition(), (Vec3{0, 1, 0}));  // ran alongside the first
  EXPECT_EQ(order, (std::vector<std::string>{"joined"}));
  engine.Step(0.25);
  engine.Step(0.25);
  // The second started where the first ended.
  EXPECT_TRUE(Approximately(t.localPosition(), Vec3{1, 1, 0}, 1e-6f));
  engine.Step(0.25);
  EXPECT_EQ(t.localPosition(), (Vec3{1, 2, 0}));
  // The last three entries fall in the same step, at 1 s, and must still come in sequence order,
  // with the sequence's own callback last.
  EXPECT_EQ(order, (std::vector<std::string>{"joined", "first", "second", "callback", "sequence"}));
  EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, KillStopsWhereItIsOrCompletesWithTheCallback) {
  struct Case {
    bool complete;
    Vec3 expected;
    int completions;
  };
  // Killed at half time, the tween either stays at 0.5 without its callback or jumps to 1 and
  // calls it once.
  const Case cases[] = {{false, {0.5f, 0, 0}, 0}, {true, {1, 0, 0}, 1}};
  for (const Case& c : cases) {
    t.set_localPosition(Vec3::zero());
    int completions = 0;
    Tween tween = Tweens::MoveLocal(t, {1, 0, 0}, 1).OnComplete([&] { ++completions; });
    engine.Step(0.25);
    engine.Step(0.25);
    tween.Kill(c.complete);
    tween.Kill(c.complete);  // twice is safe
    // A second of frames, longer than the half second left, so a tween still running would move on
    // and be noticed.
    engine.RunFrames(60);
    EXPECT_TRUE(Approximately(t.localPosition(), c.expected, 1e-6f)) << c.complete;
    EXPECT_EQ(completions, c.completions) << c.complete;
    EXPECT_FALSE(tween.IsActive());
  }
  // Completing a sequence completes what is left inside it, in order.
  std::vector<std::string> order;
  Sequence s = Tweens::NewSequence();
  s.Append(Tweens::Float(0, 1, 1, nullptr).OnComplete([&] {
     order.push_back("a");
   })).Append(Tweens::MoveLocal(t, {5, 0, 0}, 1).OnComplete([&] { order.push_back("b"); }));
  s.OnComplete([&] { order.push_back("s"); });
  engine.Step(0.25);
  // After 0.25 s the first tween is only part way and the second has not begun, yet both must
  // reach their ends and report before the sequence does.
  s.Kill(true);
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "s"}));
  EXPECT_EQ(t.localPosition(), (Vec3{5, 0, 0}));
}

TEST_F(TweenTest, RealTimeTweensRunWhileTheGameIsPaused) {
  Image& panel = engine.CreateObject("Panel").AddComponent<Image>();
  panel.fillAmount = 0;
  Time::set_timeScale(0);
  Tween scaled = Tweens::MoveLocal(t, {1, 0, 0}, 0.5f);
  Tween real = Tweens::Fill(panel, 1, 0.5f).SetUpdate(true);
  // Forty frames of 1/60 s are about 0.67 s of real time, enough for the 0.5 s fill, while scaled
  // time has not moved.
  engine.RunFrames(40);
  EXPECT_EQ(panel.fillAmount, 1);
  EXPECT_FALSE(real.IsActive());
  EXPECT_EQ(t.localPosition(), Vec3::zero());
  EXPECT_TRUE(scaled.IsActive());
  Time::set_timeScale(1);
  // Thirty frames are exactly 0.5 s, so the move finishes only if the pause cost it nothing and
  // gave it nothing.
  engine.RunFrames(30);
  EXPECT_EQ(t.localPosition(), (Vec3{1, 0, 0}));
}

TEST_F(TweenTest, DestroyedTargetEndsTheTweenQuietly) {
  int completions = 0;
  GameObject& doomed = engine.CreateObject("Doomed");
  Tween alone =
      Tweens::MoveLocal(doomed.transform(), {1, 0, 0}, 1).OnComplete([&] { ++completions; });
  Sequence s = Tweens::NewSequence();
  // The first part moves a living object, and only the second needs the destroyed one. Losing that
  // one part must end the sequence without its callback.
  s.Append(Tweens::MoveLocal(t, {1, 0, 0}, 0.5f))
      .Append(Tweens::RotateLocal(doomed.transform(), {0, 90, 0}, 0.5f));
  s.OnComplete([&] { ++completions; });
  float linkedValue = 0;
  // A float tween has no object of its own, so LinkTo ties its life to one.
  Tween linked = Tweens::Float(0, 1, 1, [&](float v) { linkedValue = v; }).LinkTo(doomed);
  engine.Step(0.25);
  const float valueBefore = linkedValue;
  Destroy(doomed);
  engine.Step(0.25);  // destroyed at the end of this frame
  // 1.5 s, longer than the tweens would have needed, so a completion wrongly reported would show
  // in the count.
  engine.RunFrames(90);
  EXPECT_FALSE(alone.IsActive());
  EXPECT_FALSE(s.IsActive());
  EXPECT_FALSE(linked.IsActive());
  EXPECT_EQ(completions, 0);
  EXPECT_GT(linkedValue, valueBefore);  // it ran during the frame of Destroy, then stopped
  EXPECT_LT(linkedValue, 1);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, CallbacksMayStartAndKillTweens) {
  Tween next;
  Tween victim = Tweens::Float(0, 1, 10, nullptr);
  // Ends in its first step, so its callback kills one tween and starts another while the engine is
  // still stepping through them.
  Tweens::Float(0, 1, 0.25f, nullptr).OnComplete([&] {
    victim.Kill();
    next = Tweens::MoveLocal(t, {2, 0, 0}, 0.5f);
  });
  engine.Step(0.25);
  EXPECT_FALSE(victim.IsActive());
  EXPECT_TRUE(next.IsActive());
  EXPECT_EQ(t.localPosition(), Vec3::zero());  // made during the step: plays from the next one
  engine.Step(0.25);
  EXPECT_TRUE(Approximately(t.localPosition(), Vec3{1, 0, 0}, 1e-6f));
  // A tween that already plays on its own cannot join a sequence.
  Sequence s = Tweens::NewSequence();
  // The refusal must leave the tween untouched: it goes on alone from x = 1 and reaches 2 in the
  // next step.
  s.Append(next);
  engine.Step(0.25);
  EXPECT_EQ(t.localPosition(), (Vec3{2, 0, 0}));
  EXPECT_FALSE(next.IsActive());
}

}  // namespace
}  // namespace dz
