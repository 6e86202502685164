#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "player/player_scene.h"
#include "player/third_person_controller.h"

namespace dz {
namespace {

using test::PlayerScene;

class KnockbackTest : public PlayerScene {
 protected:
  // Frames until the arc has reached its end (its offset stops growing along the ground),
  // counting the step taken at the hit itself; `peak` gets the highest offset on the way.
  int ArcSteps(float distance, float* peak = nullptr) {
    int steps = 1;
    for (; steps < 100 && Magnitude(Flat(player->lastArcOffset)) < distance - 1e-4f; ++steps) {
      if (peak) *peak = std::max(*peak, player->lastArcOffset.y);
      Frames(1);
    }
    return steps;
  }
};

struct KnockCase {
  const char* name;
  int damage;
  float forceScale;
  float distance, duration, peak;
};

class KnockbackFigures : public KnockbackTest, public ::testing::WithParamInterface<KnockCase> {};

TEST_P(KnockbackFigures, DistanceDurationAndPeakFollowTheDamage) {
  const KnockCase& c = GetParam();
  ThirdPersonController& p = Player();
  p.ApplyHit(c.damage, Position() - Vec3{1, 0, 0}, c.forceScale);
  float peak = 0;
  const int steps = ArcSteps(c.distance, &peak);
  EXPECT_TRUE(Approximately(p.lastArcOffset, Vec3{c.distance, 0, 0}, 1e-4f));
  // The arc's clock advances a frame at a time, so it ends within one frame of its duration.
  EXPECT_GE(steps * 0.02f, c.duration - 1e-4f);
  EXPECT_LT(steps * 0.02f, c.duration + 0.02f);
  EXPECT_NEAR(peak, c.peak, c.peak * 0.01f + 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Hits, KnockbackFigures,
    ::testing::Values(KnockCase{"Damage10", 10, 1, 3.3f, 0.4125f, 0.9f},
                      KnockCase{"Damage50HitsBothCaps", 50, 1, 6.5f, 0.55f, 1.8f},
                      KnockCase{"CapsComeBeforeTheForceScale", 10, 2, 6.6f, 0.55f, 1.8f},
                      KnockCase{"NegativeDamageCountsAsZero", -5, 1, 2.5f, 0.3125f, 0.6f},
                      KnockCase{"ZeroForceCountsAsAHundredth", 10, 0, 0.033f, 0.15f, 0.009f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KnockbackTest, TheBodyFliesTheArcAndIsStunnedUntilARandomPauseAfterIt) {
  ThirdPersonController& p = Player();
  const Vec3 start = Position();
  input->PressButton("AttackBat");
  Frames(2);
  ASSERT_TRUE(animator->GetBool("IsAttack2"));

  p.ApplyHit(10, start + Vec3{0, 0, 2}, 1);  // from ahead: knocked back along -z
  EXPECT_TRUE(p.isStunned);
  EXPECT_FALSE(animator->GetBool("IsAttack2"));
  EXPECT_TRUE(p.c_IsHit);
  input->SetAxis("Vertical", 1);  // the stick does nothing while stunned
  const int steps = ArcSteps(3.3f);
  EXPECT_EQ(steps, 21);
  EXPECT_TRUE(Approximately(Flat(Position() - start), Vec3{0, 0, -3.3f}, 0.01f));
  EXPECT_NEAR(Position().y, start.y, 0.01f);

  int pauseFrames = 0;
  while (p.isStunned && pauseFrames < 50) {
    Frames(1);
    ++pauseFrames;
  }
  EXPECT_GE(pauseFrames * 0.02f, 0.2f - 1e-4f);
  EXPECT_LE(pauseFrames * 0.02f, 0.35f + 0.02f);
  EXPECT_FALSE(p.c_IsHit);
  EXPECT_NEAR(Position().z - start.z, -3.3f, 0.01f) << "no input was taken while stunned";
  const float z = Position().z;
  Frames(5);
  EXPECT_GT(Position().z, z) << "the stick works again";
}

TEST_F(KnockbackTest, ABlowFromStraightAboveKnocksTheCharacterBackwardsFromItsFacing) {
  ThirdPersonController& p = Player();
  p.transform().set_rotation(Quat::Euler(0, 90, 0));  // facing +x
  const Vec3 start = Position();
  p.ApplyHit(0, start + Vec3{0, 1, 0}, 1);
  ArcSteps(2.5f);
  EXPECT_TRUE(Approximately(Flat(Position() - start), Vec3{-2.5f, 0, 0}, 0.01f));
}

TEST_F(KnockbackTest, ASecondHitRestartsTheArcFromWhereTheCharacterIs) {
  ThirdPersonController& p = Player();
  p.ApplyHit(50, Position() - Vec3{1, 0, 0}, 1);  // 6.5 units along +x in 0.55 s
  Frames(20);
  const Vec3 midway = Position();
  ASSERT_GT(midway.x, 4.0f);
  p.ApplyHit(50, midway + Vec3{1, 0, 0}, 1);  // now along -x
  // The first knockback is over: it neither ends the stun early nor adds its rest.
  for (int frame = 0; frame < 28 + 9; ++frame) {
    Frames(1);
    ASSERT_TRUE(p.isStunned) << frame;
  }
  Frames(10);
  EXPECT_FALSE(p.isStunned);
  EXPECT_NEAR(Position().x, midway.x - 6.5f, 0.01f);
  EXPECT_NEAR(Position().y, kRestHeight, 0.01f);
}

}  // namespace
}  // namespace dz
