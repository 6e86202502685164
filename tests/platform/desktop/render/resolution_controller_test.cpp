#include "platform/desktop/render/resolution_controller.h"

#include <gtest/gtest.h>

#include <cmath>

namespace dz::desktop {
namespace {

// Frames whose work grows with the pixels drawn: `fullSeconds` at scale 1.
float Settle(ResolutionController& controller, double fullSeconds, int frames = 240) {
  for (int i = 0; i < frames; ++i) {
    const double scale = controller.scale();
    controller.AddFrame(fullSeconds * scale * scale);
  }
  return controller.scale();
}

struct ScaleCase {
  double fullSeconds;  // the frame's work at full size
  float least, most;   // where the scale must settle
};

TEST(ResolutionControllerTest, SettlesWhereTheFrameFitsItsBudget) {
  const ScaleCase cases[] = {
      {0.008, 1.0f, 1.0f},    // fast: full size
      {0.0172, 0.6f, 0.95f},  // a little over the budget: somewhat smaller
      {0.040, 0.45f, 0.6f},   // a large window on a software renderer
      {1.0, 0.35f, 0.35f},    // hopeless: the smallest size, never below
  };
  for (const ScaleCase& c : cases) {
    ResolutionController controller;
    const float scale = Settle(controller, c.fullSeconds);
    EXPECT_GE(scale, c.least) << c.fullSeconds;
    EXPECT_LE(scale, c.most) << c.fullSeconds;
    // Where it settled, the frame fits the budget.
    if (c.fullSeconds < 1) {
      EXPECT_LT(c.fullSeconds * scale * scale, 1.0 / 60) << c.fullSeconds;
    }
  }
}

TEST(ResolutionControllerTest, HoldsStillOnceSettledAndComesBackWhenTheLoadGoes) {
  ResolutionController controller;
  const float settled = Settle(controller, 0.03);
  ASSERT_LT(settled, 1.0f);
  // Steady work: the same scale frame after frame, no flicker between two sizes.
  for (int i = 0; i < 200; ++i) {
    controller.AddFrame(0.03 * settled * settled);
    EXPECT_EQ(controller.scale(), settled) << i;
  }
  EXPECT_EQ(Settle(controller, 0.005), 1.0f);
}

TEST(ResolutionControllerTest, ASlowFrameThatPixelsDoNotExplainKeepsTheFullSize) {
  ResolutionController controller;
  int softFrames = 0;
  const int frames = 60 * 60;
  for (int i = 0; i < frames; ++i) {
    controller.AddFrame(0.030);  // the same whatever the size
    softFrames += controller.scale() < 1.0f ? 1 : 0;
  }
  // A probe now and then, a step at a time once it has learnt: a small share of the frames.
  EXPECT_LT(softFrames, frames / 20);
  EXPECT_GE(controller.scale(), 0.95f);

  // Half of the time is the pixels': the scale still comes down, as far as it helps.
  ResolutionController mixed;
  for (int i = 0; i < 600; ++i) {
    const double scale = mixed.scale();
    mixed.AddFrame(0.008 + 0.016 * scale * scale);
  }
  EXPECT_LT(mixed.scale(), 0.9f);
  EXPECT_LT(0.008 + 0.016 * mixed.scale() * mixed.scale(), 1.0 / 60);
}

TEST(ResolutionControllerTest, OneSlowStretchAfterAStepDownDoesNotStopTheScaleFalling) {
  ResolutionController controller;
  for (int i = 0; i < 600; ++i) {
    const double scale = controller.scale();
    const bool isHiccup = i >= 12 && i < 24;  // just after the first step down
    controller.AddFrame(0.040 * scale * scale + (isHiccup ? 0.030 : 0));
  }
  EXPECT_LT(0.040 * controller.scale() * controller.scale(), 1.0 / 60);
}

TEST(ResolutionControllerTest, NonsenseTimesChangeNothing) {
  ResolutionController controller;
  for (double bad : {-1.0, static_cast<double>(std::nan("")), static_cast<double>(INFINITY)}) {
    for (int i = 0; i < 50; ++i) controller.AddFrame(bad);
  }
  EXPECT_EQ(controller.scale(), 1.0f);
}

}  // namespace
}  // namespace dz::desktop
