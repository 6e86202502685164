#include "platform/render/effect_curves.h"

#include <gtest/gtest.h>

#include <cmath>

namespace dz::effects {
namespace {

TEST(EffectCurvesTest, BurstsSpreadWithinTheirConeAndCoverIt) {
  struct Case {
    float spread;
    float minUp, maxUp;  // the directions' height (cos of the tilt) stays in this range
  };
  const Case cases[] = {{0, 1, 1}, {0.5f, std::cos(0.25f * 3.14159f), 1}, {1, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spread);
    Vec3 mean;
    for (int i = 0; i < 16; ++i) {
      const Vec3 d = BurstDirection(i, 16, c.spread);
      EXPECT_NEAR(Magnitude(d), 1, 1e-5f);
      EXPECT_GE(d.y, c.minUp - 1e-5f);
      EXPECT_LE(d.y, c.maxUp + 1e-5f);
      mean += d;
    }
    // Even all round: no side of the cone gets most of the particles.
    EXPECT_LT(std::hypot(mean.x, mean.z) / 16, 0.15f);
  }
}

TEST(EffectCurvesTest, ParticlesVaryAndFallAsThrown) {
  float low = 2, high = 0;
  for (int i = 0; i < 64; ++i) {
    low = std::min(low, ParticleVariation(i));
    high = std::max(high, ParticleVariation(i));
  }
  EXPECT_GE(low, 0.75f);
  EXPECT_LE(high, 1.25f);
  EXPECT_GT(high - low, 0.3f);  // they do differ
  const Vec3 at = BallisticOffset({1, 4, 0}, 10, 0.5f);
  EXPECT_NEAR(at.x, 0.5f, 1e-6f);
  EXPECT_NEAR(at.y, 4 * 0.5f - 0.5f * 10 * 0.25f, 1e-6f);
}

TEST(EffectCurvesTest, FadesAndEasesStayWithinTheirLifetime) {
  struct Case {
    float seconds;
    float fade;  // FadeOut over 1 s, the last half fading
    float ease;  // EaseOut over 1 s
  };
  const Case cases[] = {{-1, 1, 0}, {0, 1, 0}, {0.5f, 1, 0.75f}, {0.75f, 0.5f, 0.9375f}, {1, 0, 1}, {3, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_NEAR(FadeOut(c.seconds, 1, 0.5f), c.fade, 1e-5f);
    EXPECT_NEAR(EaseOut(c.seconds, 1), c.ease, 1e-5f);
  }
  EXPECT_EQ(FadeOut(0, 0, 0.5f), 0);  // no lifetime: already over
  EXPECT_EQ(EaseOut(0, 0), 1);
}

TEST(EffectCurvesTest, FirstNumberSkipsMarkup) {
  struct Case {
    const char* text;
    std::optional<int> number;
  };
  const Case cases[] = {{"42 S", 42},       {"<size=40>7</size> S", 7}, {"<color=#FF0000>9 S</color>", 9},
                        {"LOCK", std::nullopt}, {"", std::nullopt},     {"T-120", 120}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FirstNumber(c.text), c.number);
  }
}

}  // namespace
}  // namespace dz::effects
