#include "platform/core/time.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/engine.h"

namespace dz {
namespace {

// Reads the clocks from inside the hooks, where game code reads them.
class ClockReader : public Component {
 public:
  std::vector<float> fixedDeltas, frameDeltas;
  std::vector<bool> inFixedStep;
  int fixedUpdates = 0;
  int lastFrameSeen = 0;

  void FixedUpdate() override {
    ++fixedUpdates;
    fixedDeltas.push_back(Time::deltaTime());
    inFixedStep.push_back(Time::inFixedTimeStep());
  }
  void Update() override {
    frameDeltas.push_back(Time::deltaTime());
    inFixedStep.push_back(Time::inFixedTimeStep());
    lastFrameSeen = Time::frameCount();
  }
};

class TimeTest : public ::testing::Test {
 protected:
  Engine engine;
  ClockReader& clock = engine.CreateObject("clock").AddComponent<ClockReader>();
};

TEST_F(TimeTest, DeltaTimeIsTheFixedStepInsideFixedUpdateAndTheFrameOutside) {
  engine.Step(0.05);  // two physics steps of 0.02 s
  ASSERT_EQ(clock.fixedUpdates, 2);
  EXPECT_EQ(clock.fixedDeltas, (std::vector<float>{0.02f, 0.02f}));
  EXPECT_EQ(clock.frameDeltas, (std::vector<float>{0.05f}));
  EXPECT_EQ(clock.inFixedStep, (std::vector<bool>{true, true, false}));
  EXPECT_FALSE(Time::inFixedTimeStep());
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.05f);
}

TEST_F(TimeTest, FixedStepsFollowScaledTimeWithTheRemainderCarriedOver) {
  engine.RunFor(1.0);  // 60 frames of 1/60 s: 50 physics steps of 0.02 s
  EXPECT_EQ(clock.fixedUpdates, 50);
  EXPECT_NEAR(Time::fixedTime(), 1.0, 1e-4);
  Time::set_timeScale(0.5f);
  engine.RunFor(1.0);
  EXPECT_EQ(clock.fixedUpdates, 75);
}

TEST_F(TimeTest, TimeScaleZeroStopsScaledTimeAndFixedStepsButNotRealTime) {
  engine.RunFor(1.0);
  const float timeBefore = Time::time();
  const int fixedBefore = clock.fixedUpdates;
  Time::set_timeScale(0);
  engine.RunFor(2.0);
  EXPECT_EQ(Time::time(), timeBefore);
  EXPECT_EQ(clock.fixedUpdates, fixedBefore);
  EXPECT_EQ(Time::deltaTime(), 0.0f);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 1.0f / 60);
  EXPECT_NEAR(Time::unscaledTime(), 3.0, 1e-4);
  EXPECT_NEAR(Time::realtimeSinceStartup(), 3.0, 1e-4);
  EXPECT_EQ(clock.lastFrameSeen, 180);  // Update still runs while paused
}

TEST_F(TimeTest, TinyTimeScaleSlowsScaledTime) {
  Time::set_timeScale(0.001f);
  engine.RunFor(10.0);
  EXPECT_NEAR(Time::timeAsDouble(), 0.01, 1e-6);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.001f / 60);
  EXPECT_EQ(clock.fixedUpdates, 0);  // 0.01 s of game time: not yet one physics step
  engine.RunFor(10.0);
  EXPECT_EQ(clock.fixedUpdates, 1);
}

TEST_F(TimeTest, NegativeTimeScaleIsRefused) {
  Time::set_timeScale(-2);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  engine.Step(0.1);
  EXPECT_EQ(Time::time(), 0.0f);
}

TEST_F(TimeTest, MaximumDeltaCapsTheScaledTimeOfALongFrame) {
  engine.Step(5.0);  // a hitch of five seconds
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 5.0f);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 1.0f / 3);
  EXPECT_FLOAT_EQ(Time::time(), 1.0f / 3);
  EXPECT_FLOAT_EQ(Time::unscaledTime(), 5.0f);
  EXPECT_EQ(clock.fixedUpdates, 16);  // 1/3 s of 0.02 s steps

  Time::S().maximumDeltaTime = 0.1f;
  engine.Step(1.0);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.1f);
}

TEST_F(TimeTest, CatchUpAfterALongFrameIsCappedAndTheBacklogDropped) {
  Time::S().maximumDeltaTime = 10;
  engine.Step(2.0);  // 100 physics steps due; the catch-up stops at 20
  EXPECT_EQ(clock.fixedUpdates, 20);
  engine.Step(0.01);
  EXPECT_EQ(clock.fixedUpdates, 20);  // the backlog is not carried into the next frames
}

TEST_F(TimeTest, FrameCountCountsSteps) {
  EXPECT_EQ(Time::frameCount(), 0);
  engine.Step(1.0 / 60);
  EXPECT_EQ(clock.lastFrameSeen, 1);  // the first frame is frame 1, inside it too
  engine.RunFrames(9);
  EXPECT_EQ(Time::frameCount(), 10);
  Time::set_timeScale(0);
  engine.RunFrames(5);  // paused frames still count
  EXPECT_EQ(Time::frameCount(), 15);
}

TEST_F(TimeTest, EachEngineHasItsOwnClocks) {
  Time::set_timeScale(0.5f);
  engine.RunFrames(3);
  {
    Engine inner;
    EXPECT_EQ(Time::frameCount(), 0);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    inner.RunFrames(1);
    EXPECT_EQ(Time::frameCount(), 1);
  }
  EXPECT_EQ(Time::frameCount(), 3);  // back on the outer engine's clocks
  EXPECT_EQ(Time::timeScale(), 0.5f);
}

}  // namespace
}  // namespace dz
