#include "player/third_person_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/foundation/log.h"
#include "player/player_scene.h"

namespace dz {
namespace {

using test::PlayerScene;

class ThirdPersonControllerTest : public PlayerScene {};

struct StickCase {
  const char* name;
  float cameraYaw;  // degrees; the camera also looks 30° down
  float horizontal, vertical;
  Vec3 expected;  // ground displacement per second of walking at the base speed of 5
};

class CameraRelativeMovement : public ThirdPersonControllerTest,
                               public ::testing::WithParamInterface<StickCase> {};

// The stick walks along the camera's yaw; the camera's pitch neither slows nor lifts it, and
// a diagonal is not normalised.
TEST_P(CameraRelativeMovement, WalksAlongTheCameraYawAndTurnsToFaceTheWay) {
  const StickCase& c = GetParam();
  camera->transform().set_rotation(Quat::Euler(30, c.cameraYaw, 0));
  ThirdPersonController& p = Player();
  const Vec3 start = Position();
  input->SetAxis("Horizontal", c.horizontal);
  input->SetAxis("Vertical", c.vertical);
  Frames(51);  // the first frame only reads the stick: 50 steps of movement follow
  const Vec3 moved = Position() - start;
  EXPECT_TRUE(Approximately(Flat(moved), c.expected * 5, 0.02f))
      << moved.x << " " << moved.y << " " << moved.z;
  EXPECT_NEAR(moved.y, 0, 0.01f);
  EXPECT_LT(Angle(p.transform().forward(), Normalized(c.expected)), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Sticks, CameraRelativeMovement,
    ::testing::Values(
        StickCase{"Ahead", 0, 0, 1, {0, 0, 1}},
        StickCase{"AheadOfATurnedCamera", 90, 0, 1, {1, 0, 0}},
        StickCase{"RightOfATurnedCamera", 90, 1, 0, {0, 0, -1}},
        StickCase{"BackOfATurnedCamera", -135, 0, -1, {std::sqrt(0.5f), 0, std::sqrt(0.5f)}},
        StickCase{"DiagonalIsFaster", 45, 1, 1, {std::sqrt(2.0f), 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ThirdPersonControllerTest, WithoutAMainCameraTheStickUsesWorldAxes) {
  camera->gameObject().SetActive(false);
  Player();
  camera->gameObject().SetActive(true);  // too late: the camera is picked at start
  camera->transform().set_rotation(Quat::Euler(0, 90, 0));
  const Vec3 start = Position();
  input->SetAxis("Vertical", 1);
  Frames(11);
  EXPECT_TRUE(Approximately(Flat(Position() - start), Vec3{0, 0, 1}, 0.02f));
}

// The bonus eases in towards 3.5 units/s at 3.5/s of the gap, only while under way.
TEST_F(ThirdPersonControllerTest, SprintEasesTheBonusInAndOutWhileTheBodyMoves) {
  ThirdPersonController& p = Player();
  input->PressButton("Sprint");
  Frames(25);
  EXPECT_FALSE(p.isSprinting) << "standing still is no sprint";
  EXPECT_EQ(p.velocityAdittion, 0);

  input->SetAxis("Vertical", 1);
  Frames(3);  // read the stick, move once, then the body is under way
  EXPECT_TRUE(p.isSprinting);
  const float bonusAtStart = p.velocityAdittion;
  EXPECT_LT(bonusAtStart, 0.5f);
  Seconds(1);
  // After 50 steps of 7% each: 3.5 x (1 - 0.93^50) from where it started.
  const float expected = 3.5f - (3.5f - bonusAtStart) * std::pow(0.93f, 50.0f);
  EXPECT_NEAR(p.velocityAdittion, expected, 0.01f);
  const float zBefore = Position().z;
  Frames(1);
  EXPECT_NEAR((Position().z - zBefore) / 0.02f, 5 + p.velocityAdittion, 0.1f);

  input->ReleaseButton("Sprint");
  Seconds(2);
  EXPECT_FALSE(p.isSprinting);
  EXPECT_LT(p.velocityAdittion, 0.05f);
}

TEST_F(ThirdPersonControllerTest, OneJumpLiftsForItsTimeAndPeaksNearTwoAndAHalfUnits) {
  ThirdPersonController& p = Player();
  const float ground = Position().y;
  input->TapButton("Jump");
  int liftFrames = 0;
  float peak = ground;
  bool landed = false;
  for (int frame = 0; frame < 150; ++frame) {
    Frames(1);
    liftFrames += p.isJumping;
    peak = std::max(peak, Position().y);
    if (frame > 5 && body->isGrounded()) landed = true;
  }
  EXPECT_NEAR(liftFrames * 0.02f, 0.85f, 0.021f);
  // The lift eases from 18 to 5.4 units/s against a constant fall of 9.8 units/s.
  EXPECT_NEAR(peak - ground, 2.6f, 0.1f);
  EXPECT_TRUE(landed);
  EXPECT_NEAR(Position().y, ground, 0.01f);
  EXPECT_FALSE(p.isJumping) << "a tapped jump does not repeat";
}

TEST_F(ThirdPersonControllerTest, HoldingJumpJumpsAgainOnTheFirstGroundedFrame) {
  ThirdPersonController& p = Player();
  input->PressButton("Jump");
  int starts = 0;
  int liftEnded = -1;
  int landed = -1;
  bool wasJumping = false;
  for (int frame = 0; frame < 200 && starts < 2; ++frame) {
    Frames(1);
    if (!p.isJumping && wasJumping) liftEnded = frame;
    if (liftEnded >= 0 && landed < 0 && body->isGrounded()) landed = frame;
    if (p.isJumping && !wasJumping && ++starts == 2) {
      EXPECT_EQ(frame, landed);
    }
    wasJumping = p.isJumping;
  }
  EXPECT_EQ(starts, 2);
}

TEST_F(ThirdPersonControllerTest, GravityIsAConstantFallingSpeed) {
  Player({0, 20, 0});  // settling took five steps of the fall already
  const float y = Position().y;
  Frames(10);
  EXPECT_NEAR(y - Position().y, 10 * 9.8f * 0.02f, 1e-3f);
}

TEST_F(ThirdPersonControllerTest, AnimatorBoolsAreWrittenOnlyWhenTheyChange) {
  ThirdPersonController& p = Player();
  Frames(5);
  const int moveWrites = animator->WriteCount("IsMove");
  const int jumpWrites = animator->WriteCount("IsJump");
  const int attackWrites = animator->WriteCount("IsAttack2");
  const int hitWrites = animator->WriteCount("IsHit");
  Frames(10);
  EXPECT_EQ(animator->WriteCount("IsMove"), moveWrites);
  EXPECT_EQ(animator->WriteCount("IsJump"), jumpWrites);
  EXPECT_EQ(animator->WriteCount("IsAttack2"), attackWrites);
  // The hit bool is the exception: the per-frame pass writes it directly.
  EXPECT_EQ(animator->WriteCount("IsHit"), hitWrites + 10);

  input->SetAxis("Vertical", 1);
  input->PressButton("AttackBat");
  Frames(20);
  EXPECT_TRUE(animator->GetBool("IsMove"));
  EXPECT_TRUE(animator->GetBool("IsAttack2"));
  EXPECT_EQ(animator->WriteCount("IsMove"), moveWrites + 1);
  EXPECT_EQ(animator->WriteCount("IsAttack2"), attackWrites + 1);

  input->SetAxis("Vertical", 0);
  input->ReleaseButton("AttackBat");
  Frames(20);
  EXPECT_FALSE(animator->GetBool("IsMove"));
  EXPECT_FALSE(animator->GetBool("IsAttack2"));
  EXPECT_EQ(animator->WriteCount("IsMove"), moveWrites + 2);
  EXPECT_EQ(animator->WriteCount("IsAttack2"), attackWrites + 2);

  p.SetHoldingAnimation(true);
  EXPECT_EQ(animator->GetFloat("Blend_Idle_ID"), 1);
  EXPECT_EQ(animator->GetFloat("Blend_Move_ID"), 1);
  p.SetHoldingAnimation(false);
  EXPECT_EQ(animator->GetFloat("Blend_Move_ID"), 0);
}

TEST_F(ThirdPersonControllerTest, MissingPartsAreReportedOnceAndMovementStillWorks) {
  LogCapture log;
  Player({}, /*complete=*/false);
  EXPECT_EQ(log.Count("Animator component missing; animations won't work."), 1);
  EXPECT_TRUE(log.Contains(LogLevel::Warning,
                           "Player: CharacterWeapons not found; attacks won't deal damage."));
  const Vec3 start = Position();
  input->SetAxis("Horizontal", 1);
  Frames(11);
  EXPECT_NEAR(Position().x - start.x, 1.0f, 0.02f);
  player->SetHoldingAnimation(true);  // nothing to write to, and no harm
}

}  // namespace
}  // namespace dz
