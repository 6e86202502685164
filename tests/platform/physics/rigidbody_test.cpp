/*
 * Drives a ball through the physics step and checks its motion against hand-worked numbers. Ball
 * adds a Rigidbody to a solid sphere; a test then applies forces, a velocity or a new transform
 * and runs frames of 0.02 s, so 50 frames are one second. An impulse shows in the velocity at
 * once, while the position changes as frames run.
 */
#include "platform/physics/rigidbody.h"

#include <gtest/gtest.h>

#include "platform/physics/physics_fixture.h"

namespace dz {
namespace {

using test::PhysicsTest;

class RigidbodyTest : public PhysicsTest {
 protected:
  Rigidbody& Ball(Vec3 position, float mass, bool gravity) {
    SphereCollider& sphere = Sphere("Ball", position, 0.5f, false, false);
    auto& body = sphere.gameObject().AddComponent<Rigidbody>();
    body.mass = mass;
    body.useGravity = gravity;
    return body;
  }
};

TEST_F(RigidbodyTest, AnImpulseMovesTheBodyAndItsObject) {
  Rigidbody& body = Ball({0, 0, 0}, 2, false);
  body.AddForce({4, 0, 0}, ForceMode::Impulse);
  EXPECT_TRUE(Approximately(body.velocity(), Vec3{2, 0, 0}, 1e-4f));  // 4 N s / 2 kg, at once
  StepFrames(50);                                                     // one second
  EXPECT_NEAR(body.transform().position().x, 2, 1e-3f);
  // Its collider moved with it.
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Ray{{2, 5, 0}, {0, -1, 0}}, hit));
  EXPECT_EQ(hit.gameObject(), &body.gameObject());
}

TEST_F(RigidbodyTest, ForceModesScaleByMassAndTimeAsDocumented) {
  struct Case {
    ForceMode mode;
    float expectedSpeed;  // m/s after one 0.02 s step, 10 units on a 2 kg body
  };
  const Case cases[] = {{ForceMode::Force, 10 / 2.0f * 0.02f},
                        {ForceMode::Acceleration, 10 * 0.02f},
                        {ForceMode::Impulse, 10 / 2.0f},
                        {ForceMode::VelocityChange, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    Rigidbody& body = Ball({0, 0, 0}, 2, false);
    body.AddForce({10, 0, 0}, c.mode);
    StepFrames(1);
    EXPECT_NEAR(body.velocity().x, c.expectedSpeed, 1e-4f);
    StepFrames(1);  // a force lasts one step
    EXPECT_NEAR(body.velocity().x, c.expectedSpeed, 1e-4f);
    // Each case starts at the origin and this ball has moved little, so it must be gone before the
    // next one is placed, or the two solid spheres would push each other.
    Destroy(body.gameObject());
    StepFrames(1);
  }
}

TEST_F(RigidbodyTest, FallsOntoTheFloorAndRests) {
  Floor();
  Rigidbody& body = Ball({0, 3, 0}, 1, true);
  StepFrames(150);
  EXPECT_NEAR(body.transform().position().y, 0.5f, 0.05f);
  EXPECT_NEAR(body.velocity().y, 0, 0.05f);
}

TEST_F(RigidbodyTest, DragSlowsTheBody) {
  Rigidbody& body = Ball({0, 0, 0}, 1, false);
  body.drag = 1;
  body.set_velocity({1, 0, 0});
  StepFrames(1);
  // The expected v / (1 + drag * dt) is 0.98039; a linear 1 - drag * dt would give 0.98 and fail
  // at this tolerance.
  EXPECT_NEAR(body.velocity().x, 1 / (1 + 0.02f), 1e-4f);
}

// The rival's knockback: kinematic while walking, dynamic for the impulse, kinematic again.
TEST_F(RigidbodyTest, AKinematicBodyFollowsItsTransformUntilMadeDynamic) {
  Rigidbody& body = Ball({0, 0, 0}, 1, false);
  body.isKinematic = true;
  body.AddForce({5, 0, 0}, ForceMode::Impulse);  // ignored while kinematic
  body.transform().set_position({1, 0, 0});
  StepFrames(5);
  EXPECT_EQ(body.transform().position(), (Vec3{1, 0, 0}));
  EXPECT_EQ(body.velocity(), Vec3{});

  body.isKinematic = false;
  body.AddForce({5, 0, 0}, ForceMode::Impulse);
  StepFrames(10);
  // From x = 1, 5 m/s over 10 steps of 0.02 s adds 1 m and gives 2. Had the ignored impulse been
  // kept for later, the speed would be 10 and x would be 3.
  EXPECT_NEAR(body.transform().position().x, 1 + 5 * 0.2f, 1e-3f);

  body.isKinematic = true;
  StepFrames(1);
  const Vec3 stopped = body.transform().position();
  StepFrames(5);
  EXPECT_EQ(body.transform().position(), stopped);
}

TEST_F(RigidbodyTest, MovingTheTransformTeleportsADynamicBody) {
  Rigidbody& body = Ball({0, 0, 0}, 1, false);
  body.set_velocity({1, 0, 0});
  StepFrames(1);
  body.transform().set_position({10, 0, 0});
  StepFrames(1);
  // The new place is kept and the old velocity carries on from it: 10 + 1 * 0.02.
  EXPECT_NEAR(body.transform().position().x, 10.02f, 1e-4f);
  EXPECT_NEAR(body.velocity().x, 1, 1e-4f);
}

TEST_F(RigidbodyTest, DynamicBodiesAreStoppedByCollidersButNotByTriggers) {
  Box("Wall", {3, 0, 0}, {1, 4, 4});
  Box("Zone", {1.5f, 0, 0}, {1, 4, 4}, /*trigger=*/true);
  Rigidbody& body = Ball({0, 0, 0}, 1, false);
  body.set_velocity({2, 0, 0});
  // Unblocked, 100 frames at 2 m/s would end at x = 4. The wall's face at 2.5 holds the centre a
  // radius short, at 2; a blocking zone, with its face at 1, would have held it at 0.5.
  StepFrames(100);
  EXPECT_LT(body.transform().position().x, 2.5f - 0.5f + 0.02f);  // against the wall's face
  EXPECT_GT(body.transform().position().x, 1.5f);                 // passed through the trigger
}

}  // namespace
}  // namespace dz
