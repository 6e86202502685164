/*
 * Checks the headless loop that turns seconds into a whole number of frames and steps an engine
 * through them at a fixed length. A run ends when its frames are used up, when the stop callback
 * answers true, or when the game quits, and the result tells which.
 */
#include "app/run_loop.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"

namespace dz {
namespace {

// Quits from inside a frame's Update; the number is compared for equality, so it must be set
// before that frame comes.
class QuitOnFrame : public Component {
 public:
  int frame = 0;
  void Update() override {
    if (Time::frameCount() == frame) Engine::Current().Quit();
  }
};

TEST(RunLoopTest, FrameCountRoundsToTheNearestFrame) {
  struct Case {
    double seconds;
    int64_t frames;
  };
  const Case cases[] = {
      {0, 0},   {0.001, 0}, {1.0 / 60, 1},     {0.7, 42},  // 0.7 * 60 is 41.999... in doubles
      {2, 120}, {60, 3600}, {100000, 6000000}, {1e9, 60'000'000'000},
  };
  // Cutting off instead of rounding would give 41 frames for 0.7 s. The last case, 6e10 frames,
  // does not fit in 32 bits.
  for (const Case& c : cases) EXPECT_EQ(HeadlessFrameCount(c.seconds), c.frames) << c.seconds;
}

TEST(RunLoopTest, RunsTheFramesOnSimulatedTime) {
  Engine engine;
  // Null stands for no stop check. 120 frames at 60 a second make 2.0 s.
  const RunResult run = RunHeadless(engine, 120, nullptr);
  EXPECT_EQ(run.end, RunEnd::TimeUp);
  EXPECT_EQ(run.frames, 120);
  EXPECT_EQ(engine.time().frameCount, 120);
  EXPECT_DOUBLE_EQ(run.simulatedSeconds, 2.0);
  // The real-time clock is the frames', whatever the wall clock did meanwhile.
  EXPECT_NEAR(engine.time().unscaledTime, 2.0, 1e-9);
  EXPECT_FLOAT_EQ(engine.time().unscaledDeltaTime, static_cast<float>(kHeadlessFrameSeconds));
}

TEST(RunLoopTest, StopIsCheckedAfterEveryFrame) {
  Engine engine;
  int checks = 0;
  const RunResult run = RunHeadless(engine, 1000, [&] {
    ++checks;
    return engine.time().frameCount == 5;
  });
  EXPECT_EQ(run.end, RunEnd::StopRequested);
  EXPECT_EQ(run.frames, 5);
  EXPECT_EQ(checks, 5);

  // A stop that is already pending still lets one frame run (the scene's Start hooks).
  Engine second;
  const RunResult early = RunHeadless(second, 1000, [] { return true; });
  EXPECT_EQ(early.end, RunEnd::StopRequested);
  EXPECT_EQ(early.frames, 1);

  Engine none;
  // With no frames to run, the pending stop does not force one.
  EXPECT_EQ(RunHeadless(none, 0, [] { return true; }).frames, 0);
}

TEST(RunLoopTest, GameQuitEndsTheRun) {
  Engine engine;
  engine.CreateObject("quitter").AddComponent<QuitOnFrame>().frame = 3;
  const RunResult run = RunHeadless(engine, 1000, [] { return false; });
  EXPECT_EQ(run.end, RunEnd::GameQuit);
  // The frame in which the game quits is still counted.
  EXPECT_EQ(run.frames, 3);
}

}  // namespace
}  // namespace dz
