#include "platform/physics/character_controller.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/physics_fixture.h"
#include "platform/physics/physics_queries.h"

namespace dz {
namespace {

using test::PhysicsTest;

constexpr float kGravityStep = 0.2f;  // metres down per physics step, as the game's mover does
constexpr float kSkin = 0.08f;        // the controller's default skinWidth

// Moves its controller by `perStep` (plus the fall) on every physics step.
class Walker : public Component {
 public:
  Vec3 perStep;
  CollisionFlags lastFlags = CollisionFlags::None;
  void FixedUpdate() override {
    lastFlags = GetComponent<CharacterController>()->Move(perStep + Vec3::down() * kGravityStep);
  }
};

class CharacterControllerTest : public PhysicsTest {
 protected:
  // A standard capsule (height 2, radius 0.5) standing on y = groundY.
  CharacterController& Character(Vec3 feet) {
    GameObject& go = Object("Player", feet + Vec3{0, 1 + kSkin, 0}, false);
    auto& controller = go.AddComponent<CharacterController>();
    go.AddComponent<Walker>();
    return controller;
  }
  void Walk(CharacterController& controller, Vec3 perStep, int steps) {
    controller.GetComponent<Walker>()->perStep = perStep;
    StepFrames(steps);
  }
  static float FeetY(const CharacterController& controller) {
    return controller.transform().position().y - 1 - kSkin;
  }
  // A ramp of level geometry rising toward +x from the line x = 2 at `degrees`.
  void Ramp(float degrees) {
    const float run = 6;
    const float rise = run * std::tan(degrees * Mathf::kDeg2Rad);
    auto& mesh = engine.CreateObject("Ramp").AddComponent<MeshCollider>();
    mesh.SetMesh({{2, 0, -5}, {2, 0, 5}, {2 + run, rise, 5}, {2 + run, rise, -5}},
                 {0, 1, 2, 0, 2, 3});
  }
};

TEST_F(CharacterControllerTest, LandsGroundedAfterAFallAndReportsItsVelocity) {
  Floor();
  CharacterController& player = Character({0, 4, 0});
  StepFrames(1);
  EXPECT_FALSE(player.isGrounded());
  EXPECT_TRUE(Approximately(player.velocity(), Vec3{0, -kGravityStep / 0.02f, 0}, 1e-3f));
  StepFrames(25);  // 4 m at 0.2 m per step
  EXPECT_TRUE(player.isGrounded());
  EXPECT_TRUE(HasFlag(player.collisionFlags(), CollisionFlags::Below));
  EXPECT_NEAR(FeetY(player), 0, 0.01f);  // resting skinWidth above the floor
  EXPECT_NEAR(player.velocity().y, 0, 0.1f);
}

TEST_F(CharacterControllerTest, SlidesAlongAWallItWalksInto) {
  Floor();
  Box("Wall", {0, 1, 2}, {40, 2, 1});  // its face at z = 1.5
  CharacterController& player = Character({0, 0, 0});
  Walk(player, {0.1f, 0, 0.1f}, 40);
  const Vec3 p = player.transform().position();
  EXPECT_NEAR(p.z, 1.5f - 0.5f - kSkin, 0.01f);  // kept its skin away from the wall
  EXPECT_GT(p.x, 3.9f);                          // the sideways part of the move went on
  EXPECT_TRUE(HasFlag(player.GetComponent<Walker>()->lastFlags, CollisionFlags::Sides));
  EXPECT_TRUE(player.isGrounded());
}

// Scenery on the camera-only layer stops the follow camera's cast and nothing else: the
// character walks through it, and a trigger it stands in hears nothing of it.
TEST_F(CharacterControllerTest, WalksThroughCameraOnlySceneryThatStillStopsTheCamerasCast) {
  Floor();
  BoxCollider& scenery = Box("TreeCrown", {0, 1, 2}, {40, 2, 1}, false, false);
  scenery.gameObject().set_layer(LayerMask::kCameraOnlyLayer);
  Box("Zone", {0, 1, 2}, {2, 2, 2}, true);
  world().SyncTransforms();
  CharacterController& player = Character({0, 0, 0});
  Walk(player, {0, 0, 0.1f}, 40);
  EXPECT_GT(player.transform().position().z, 3.9f);
  EXPECT_FALSE(HasFlag(player.GetComponent<Walker>()->lastFlags, CollisionFlags::Sides));
  for (const std::string& line : journal()) EXPECT_EQ(line.find("TreeCrown"), std::string::npos) << line;

  const Ray view{{0, 1, -3}, {0, 0, 1}};
  RaycastHit hit;
  const LayerMask cameraLayers = LayerMask::GetMask({"Default", "CameraOnly"});
  EXPECT_TRUE(Physics::SphereCast(view, 0.2f, hit, 10, cameraLayers, QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.collider, &scenery);
  EXPECT_FALSE(Physics::SphereCast(view, 0.2f, hit, 10, LayerMask::GetMask({"Default"}),
                                   QueryTriggerInteraction::Ignore) &&
               hit.collider == &scenery);
}

struct LedgeCase {
  float height;  // metres
  bool climbs;
};

class LedgeTest : public CharacterControllerTest, public testing::WithParamInterface<LedgeCase> {};

TEST_P(LedgeTest, StepsUpLedgesUpToStepOffsetOnly) {
  const LedgeCase c = GetParam();
  Floor();
  Box("Ledge", {4, c.height / 2, 0}, {4, c.height, 10});  // its face at x = 2
  CharacterController& player = Character({0, 0, 0});
  Walk(player, {0.1f, 0, 0}, 40);
  const Vec3 p = player.transform().position();
  if (c.climbs) {
    EXPECT_GT(p.x, 3.5f);
    EXPECT_NEAR(FeetY(player), c.height, 0.01f);
  } else {
    // Held at the ledge's edge by the capsule's round bottom, feet on the floor.
    EXPECT_LT(p.x, 2 - 0.5f);
    EXPECT_GT(p.x, 1.3f);
    EXPECT_NEAR(FeetY(player), 0, 0.01f);
  }
  EXPECT_TRUE(player.isGrounded());
}

// stepOffset is 0.3: just below it climbs, just above it does not (the capsule's round
// bottom must not ride up the edge of a higher ledge).
INSTANTIATE_TEST_SUITE_P(Heights, LedgeTest,
                         testing::Values(LedgeCase{0.1f, true}, LedgeCase{0.28f, true},
                                         LedgeCase{0.33f, false}, LedgeCase{0.45f, false}));

class SlopeTest : public CharacterControllerTest, public testing::WithParamInterface<float> {};

TEST_P(SlopeTest, WalksUpSlopesUpToSlopeLimitAndIsBlockedBySteeperOnes) {
  const float degrees = GetParam();
  Floor();
  Ramp(degrees);
  CharacterController& player = Character({0, 0, 0});
  Walk(player, {0.1f, 0, 0}, 50);
  const Vec3 p = player.transform().position();
  if (degrees <= 45) {
    EXPECT_GT(p.x, 4.0f);
    // Standing on the ramp: the feet are no lower than the ramp under the capsule's front.
    EXPECT_GT(FeetY(player), (p.x - 2 - 0.5f) * std::tan(degrees * Mathf::kDeg2Rad) - 0.05f);
    EXPECT_TRUE(player.isGrounded());
  } else {
    EXPECT_LT(p.x, 2.0f);
    EXPECT_LT(FeetY(player), 0.05f);  // did not creep up the slope
  }
}

// slopeLimit is 45 degrees.
INSTANTIATE_TEST_SUITE_P(Angles, SlopeTest, testing::Values(20.0f, 40.0f, 50.0f, 60.0f, 80.0f));

TEST_F(CharacterControllerTest, HitsTheCeilingWhenMovingUp) {
  Floor();
  Box("Ceiling", {0, 2.6f, 0}, {10, 0.2f, 10});  // its underside at 2.5
  CharacterController& player = Character({0, 0, 0});
  player.GetComponent<Walker>()->set_enabled(false);
  const CollisionFlags flags = player.Move({0, 1, 0});
  EXPECT_TRUE(HasFlag(flags, CollisionFlags::Above));
  EXPECT_NEAR(player.transform().position().y + 1, 2.5f - kSkin, 0.01f);
}

TEST_F(CharacterControllerTest, IsPushedOutOfAWallItWasPlacedInto) {
  Floor();
  Box("Wall", {0, 1, 1}, {10, 2, 1});                     // its face at z = 0.5
  CharacterController& player = Character({0, 0, 0.2f});  // 0.2 m into the wall (plus skin)
  Walk(player, {0, 0, 0}, 2);
  EXPECT_NEAR(player.transform().position().z, 0.5f - 0.5f - kSkin, 0.01f);
  EXPECT_TRUE(player.isGrounded());
}

TEST_F(CharacterControllerTest, DoesNothingWhileDisabled) {
  Floor();
  CharacterController& player = Character({0, 0, 0});
  player.GetComponent<Walker>()->set_enabled(false);
  player.set_enabled(false);
  const Vec3 before = player.transform().position();
  EXPECT_EQ(player.Move({1, 0, 0}), CollisionFlags::None);
  EXPECT_EQ(player.transform().position(), before);
  player.set_enabled(true);
  player.Move({1, 0, 0});
  EXPECT_NEAR(player.transform().position().x, 1, 1e-4f);
}

}  // namespace
}  // namespace dz
