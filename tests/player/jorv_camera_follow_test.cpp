#include "player/jorv_camera_follow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/foundation/log.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics_queries.h"
#include "platform/render/renderer.h"

namespace dz {
namespace {

constexpr double kFrame = 1.0 / 60;
constexpr float kTolerance = 2e-3f;  // units: Bullet's sweeps stop within a millimetre or so

// The facing of a camera turned by yaw about world up and pitched down by pitch (degrees).
Vec3 Facing(float yawDegrees, float pitchDegrees) {
  const float yaw = yawDegrees * Mathf::kDeg2Rad;
  const float pitch = pitchDegrees * Mathf::kDeg2Rad;
  return {std::sin(yaw) * std::cos(pitch), -std::sin(pitch), std::cos(yaw) * std::cos(pitch)};
}

float PitchOf(Vec3 forward) {
  // Rounding can leave a unit vector's y slightly past 1, where asin returns NaN.
  return std::asin(Mathf::Clamp(-forward.y, -1.0f, 1.0f)) * Mathf::kRad2Deg;
}
float YawOf(Vec3 planar) { return std::atan2(planar.x, planar.z) * Mathf::kRad2Deg; }

class JorvCameraFollowTest : public ::testing::Test {
 protected:
  // A character standing at `position`, facing yawDegrees, with its capsule body.
  GameObject& Character(Vec3 position, float yawDegrees = 0) {
    GameObject& go = engine.CreateObject("Player");
    go.transform().SetPositionAndRotation(position, Quat::Euler(0, yawDegrees, 0));
    auto& body = go.AddComponent<CapsuleCollider>();
    body.center = {0, 1, 0};
    return go;
  }
  // The camera is assembled asleep and then woken, as a scene file builds it, so the
  // settings are in place when it wakes.
  JorvCameraFollow& FollowCamera(GameObject* targetObject,
                                 const std::function<void(JorvCameraFollow&)>& configure = {}) {
    GameObject& go = engine.CreateObject("Main Camera");
    go.SetActive(false);
    go.AddComponent<Camera>();
    auto& follow = go.AddComponent<JorvCameraFollow>();
    if (targetObject) follow.target = Ref<Transform>(targetObject->transform());
    if (configure) configure(follow);
    go.SetActive(true);
    return follow;
  }
  // A solid slab across the view at `z`, its near face `z + 0.05` (0.1 thick).
  GameObject& Wall(float z, Transform* parent = nullptr) {
    GameObject& go = engine.CreateObject("Wall", parent);
    go.transform().set_position({0, 0, z});
    go.AddComponent<BoxCollider>().size = {4, 4, 0.1f};
    // Makes the new box visible to the sweeps of the next step. A test that changes the collider
    // afterwards has to sync again, as the trigger and layer cases do.
    Physics::SyncTransforms();
    return go;
  }
  // Equals the orbit distance only while FollowPointFraming is zero, since framing shifts the
  // camera off the orbit. The target must still exist: its transform is dereferenced.
  static float DistanceToTarget(const JorvCameraFollow& follow) {
    return Distance(follow.Transform().position(), follow.FollowTransform()->position());
  }

  Engine engine;
  ScriptedInputSource& input = engine.Service<InputService>().EmplaceSource<ScriptedInputSource>();
};

TEST_F(JorvCameraFollowTest, FramesTheTargetFromBehindAndKeepsUpWithIt) {
  GameObject& player = Character({3, 0, -2}, 90);
  JorvCameraFollow& follow = FollowCamera(&player);
  engine.Step(kFrame);
  const Vec3 forward = Facing(90, 20);  // behind the player's back, looking down 20°
  EXPECT_TRUE(Approximately(follow.Transform().forward(), forward, 1e-4f));
  EXPECT_TRUE(Approximately(follow.Transform().position(), Vec3{3, 0, -2} - forward * 6, 1e-3f));
  EXPECT_EQ(follow.camera.get(), follow.GetComponent<Camera>());
  EXPECT_EQ(follow.IgnoredColliders.size(), 1u);

  player.transform().set_position({5, 1, 0});
  engine.Step(kFrame);
  EXPECT_TRUE(Approximately(follow.Transform().position(), Vec3{5, 1, 0} - forward * 6, 1e-3f));

  follow.FollowPointFraming = {1, 0.5f};
  engine.Step(kFrame);
  const Transform& cam = follow.Transform();
  EXPECT_TRUE(Approximately(
      cam.position(), Vec3{5, 1, 0} - forward * 6 + cam.right() * 1 + cam.up() * 0.5f, 1e-3f));
}

TEST_F(JorvCameraFollowTest, NothingMovesWithoutATarget) {
  LogCapture log;
  JorvCameraFollow& lonely = FollowCamera(nullptr);
  lonely.Transform().set_position({1, 2, 3});
  input.SetAxis("Mouse X", 40);
  lonely.scrollInput = 1;
  engine.RunFrames(3);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "no target to follow"));
  // Exact comparison: without a target the pose must not be written at all. With one, the mouse
  // would turn the orbit and a scroll of 1 would take TargetDistance from 6 to 10.
  EXPECT_TRUE(IsExactlyEqual(lonely.Transform().rotation(), Quat::identity()));
  EXPECT_EQ(lonely.Transform().position(), (Vec3{1, 2, 3}));
  EXPECT_EQ(lonely.TargetDistance, 6);

  // A target that goes away leaves the camera where it was.
  GameObject& player = Character({0, 0, 0});
  JorvCameraFollow& follow = FollowCamera(&player);
  engine.Step(kFrame);
  engine.Destroy(&player);
  // Lets the removal take effect before the reference position is read. Mouse X still stands at
  // 40, so a camera that went on following would turn during the next three frames.
  engine.Step(kFrame);
  const Vec3 before = follow.Transform().position();
  engine.RunFrames(3);
  EXPECT_EQ(follow.FollowTransform(), nullptr);
  EXPECT_EQ(follow.Transform().position(), before);
}

struct LookCase {
  bool invertX, invertY;
  float mouseX, mouseY;
  float yaw, pitch;  // degrees after one frame of that input, from yaw 0 and pitch 20
};

void PrintTo(const LookCase& c, std::ostream* os) {
  *os << "look (" << c.mouseX << ", " << c.mouseY << ")" << (c.invertX ? " invertX" : "")
      << (c.invertY ? " invertY" : "");
}

class JorvCameraLookTest : public JorvCameraFollowTest,
                           public ::testing::WithParamInterface<LookCase> {};

TEST_P(JorvCameraLookTest, LookInputTurnsTheOrbitAndThePitchStaysWithinItsBounds) {
  const LookCase c = GetParam();
  GameObject& player = Character({0, 0, 0});
  JorvCameraFollow& follow = FollowCamera(&player, [&](JorvCameraFollow& f) {
    f.InvertX = c.invertX;
    f.InvertY = c.invertY;
  });
  input.SetAxis("Mouse X", c.mouseX);
  input.SetAxis("Mouse Y", c.mouseY);
  engine.Step(kFrame);
  // Yaw is read from PlanarDirection because at a pitch of ±90 the forward vector has no
  // horizontal part to take it from.
  EXPECT_NEAR(YawOf(follow.PlanarDirection), c.yaw, 1e-3f);
  // The tolerance is wide because asin is steep near ±90: a single float rounding step of 6e-8
  // below 1 already reads as about 0.02°.
  EXPECT_NEAR(PitchOf(follow.Transform().forward()), c.pitch, 0.05f);
  EXPECT_NEAR(Dot(follow.PlanarDirection, Vec3::up()), 0, 1e-5f);
  // Wherever it turns, the camera stays on the orbit, looking at the target.
  EXPECT_TRUE(
      Approximately(follow.Transform().position(), follow.Transform().forward() * -6, 1e-3f));
}

// Pitch starts at 20, loses Mouse Y (or gains it under InvertY) and is held to -90..90: -15 gives
// 35, an inverted 10 gives 30, and 1000 stops at -90. Yaw is Mouse X itself, negated under
// InvertX.
INSTANTIATE_TEST_SUITE_P(
    Cases, JorvCameraLookTest,
    ::testing::Values(LookCase{false, false, 30, 0, 30, 20},  // a drag right turns right
                      LookCase{false, false, 0, 10, 0, 10},   // a drag up lowers the pitch
                      LookCase{false, false, -45, -15, -45, 35},
                      LookCase{true, true, 30, 10, -30, 30},
                      LookCase{false, false, 0, 1000, 0, -90},    // looking up from below
                      LookCase{false, false, 0, -1000, 0, 90}));  // straight down from above

// Three frames of -1000 would store a pitch of 3020 if only the applied angle were clamped, and a
// drag of 10 would then show nothing. Clamping the stored pitch gives 90 - 10 = 80.
TEST_F(JorvCameraFollowTest, PitchDoesNotWindUpPastItsBound) {
  GameObject& player = Character({0, 0, 0});
  JorvCameraFollow& follow = FollowCamera(&player);
  input.SetAxis("Mouse Y", -1000);
  engine.RunFrames(3);
  input.SetAxis("Mouse Y", 10);  // the first drag back leaves the bound at once
  engine.Step(kFrame);
  EXPECT_NEAR(PitchOf(follow.Transform().forward()), 80, 0.05f);
}

TEST_F(JorvCameraFollowTest, ZoomChangesTheWantedDistanceWithinItsLimits) {
  // A scrollInput of 1 is worth 5 units of distance, held to 0..10: 6 + 0.2 x 5 = 7, while 1 would
  // give 11 and stops at 10, and -2 would give -4 and stops at 0.
  const struct { float zoom, distance; } cases[] = {{0.2f, 7}, {-0.4f, 4}, {1, 10}, {-2, 0}};
  GameObject& player = Character({0, 0, 0});
  JorvCameraFollow& follow = FollowCamera(&player);
  engine.Step(kFrame);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zoom);
    follow.TargetDistance = 6;
    follow.scrollInput = c.zoom;
    engine.Step(kFrame);
    follow.scrollInput = 0;
    EXPECT_FLOAT_EQ(follow.TargetDistance, c.distance);
    engine.RunFor(1.5);  // the eased return to the wanted distance has settled
    EXPECT_NEAR(DistanceToTarget(follow), c.distance, 1e-3f);
  }
}

TEST_F(JorvCameraFollowTest, BlockedViewPullsInAtOnceAndEasesBackOut) {
  GameObject& player = Character({0, 0, 0});
  JorvCameraFollow& follow = FollowCamera(&player, [](JorvCameraFollow& f) {
    f.DefaultVerticalAngle = 0;  // the view runs straight back along -z
  });
  engine.Step(kFrame);
  ASSERT_NEAR(DistanceToTarget(follow), 6, 1e-3f);

  GameObject& wall = Wall(-2.25f);  // near face at 2.2: the 0.2 sphere touches it at 2
  engine.Step(kFrame);
  EXPECT_NEAR(DistanceToTarget(follow), 2, kTolerance);

  // Zooming out while pulled in starts from where the camera is, not from 6.
  follow.scrollInput = 0.2f;
  engine.Step(kFrame);
  follow.scrollInput = 0;
  // 2 + 0.2 x 5 = 3; starting from the wanted 6 it would be 7. The wall still holds the camera
  // itself at 2.
  EXPECT_NEAR(follow.TargetDistance, 3, kTolerance);
  EXPECT_NEAR(DistanceToTarget(follow), 2, kTolerance);

  wall.SetActive(false);
  engine.RunFrames(6);  // 0.1 s: one time constant of the way back
  // The gap of 3 - 2 = 1 unit shrinks by a factor of e every 0.1 s, which leaves 0.37 and a
  // distance of about 2.63.
  EXPECT_NEAR(DistanceToTarget(follow), 3 - 1 * std::exp(-1.0f), 5e-3f);
  engine.RunFor(1.5);
  EXPECT_NEAR(DistanceToTarget(follow), 3, kTolerance);
}

// A wall right behind the player pulls the camera into the character's head: the character's
// model hides while the camera is that close (its weapon too), and what was drawn shows again
// once the view clears. A part hidden by the game before stays hidden.
TEST_F(JorvCameraFollowTest, TooCloseTheCameraHidesTheCharacterItWouldSeeFromInside) {
  GameObject& player = Character({0, 0, 0});
  GameObject& head = engine.CreateObject("CameraTarget", &player.transform());
  head.transform().set_localPosition({0, 1.6f, 0});
  auto& body = player.AddComponent<MeshRenderer>();
  auto& weapon = engine.CreateObject("Weapon", &player.transform()).AddComponent<MeshRenderer>();
  auto& spare = engine.CreateObject("Spare", &player.transform()).AddComponent<MeshRenderer>();
  spare.set_enabled(false);
  JorvCameraFollow& follow = FollowCamera(&head, [](JorvCameraFollow& f) {
    f.DefaultVerticalAngle = 0;
  });
  engine.Step(kFrame);
  EXPECT_TRUE(body.enabled() && weapon.enabled());

  GameObject& wall = Wall(-2.25f);  // the camera stops 2 behind: near, but outside the head
  engine.Step(kFrame);
  EXPECT_TRUE(body.enabled() && weapon.enabled());
  wall.SetActive(false);
  GameObject& nearWall = Wall(-0.75f);  // 0.5 behind the head
  engine.Step(kFrame);
  ASSERT_LT(DistanceToTarget(follow), follow.HideTargetCloserThan);
  EXPECT_FALSE(body.enabled());
  EXPECT_FALSE(weapon.enabled());

  nearWall.SetActive(false);
  engine.RunFor(1);
  EXPECT_TRUE(body.enabled() && weapon.enabled());
  EXPECT_FALSE(spare.enabled());
}

// Declared ahead because the two types need each other: BlockerCase names the fixture in its build
// signature, and the fixture takes BlockerCase as its parameter type.
class JorvCameraBlockerTest;

struct BlockerCase {
  const char* name;
  bool beforeStart;  // built before the camera takes its target
  std::function<void(JorvCameraBlockerTest&, GameObject& player)> build;
  float distance;  // the camera's distance one frame later
};

void PrintTo(const BlockerCase& c, std::ostream* os) { *os << c.name; }

// Wall is protected in the base; making it public here lets the case lambdas, which are not
// members, call it.
class JorvCameraBlockerTest : public JorvCameraFollowTest,
                              public ::testing::WithParamInterface<BlockerCase> {
 public:
  using JorvCameraFollowTest::Wall;
};

TEST_P(JorvCameraBlockerTest, OnlySolidSceneryInTheLayersAndOutsideTheTargetBlocks) {
  const BlockerCase& c = GetParam();
  GameObject& player = Character({0, 0, 0});
  if (c.beforeStart) c.build(*this, player);
  JorvCameraFollow& follow = FollowCamera(&player, [](JorvCameraFollow& f) {
    f.DefaultVerticalAngle = 0;
    f.ObstructionLayers = ~LayerMask::Layer(1);
  });
  // By the end of this step the camera has its target and its list of ignored colliders, so
  // whatever is built after it counts as scenery, even a child of the target.
  engine.Step(kFrame);
  if (!c.beforeStart) c.build(*this, player);
  engine.Step(kFrame);
  EXPECT_NEAR(DistanceToTarget(follow), c.distance, kTolerance);
}

// A distance of 2 means blocked: the near face at 2.2 less the 0.2 sphere radius. 6 means the view
// is open; the wall at -7 has its near face at 6.95, past the 6.2 the sphere reaches.
INSTANTIATE_TEST_SUITE_P(
    Cases, JorvCameraBlockerTest,
    ::testing::Values(
        BlockerCase{"Wall", false, [](JorvCameraBlockerTest& t, GameObject&) { t.Wall(-2.25f); },
                    2},
        BlockerCase{"WallPastTheWantedDistance", false,
                    [](JorvCameraBlockerTest& t, GameObject&) { t.Wall(-7); }, 6},
        BlockerCase{"Trigger", false,
                    [](JorvCameraBlockerTest& t, GameObject&) {
                      t.Wall(-2.25f).GetComponent<BoxCollider>()->isTrigger = true;
                      Physics::SyncTransforms();
                    },
                    6},
        BlockerCase{"LayerOutsideTheMask", false,
                    [](JorvCameraBlockerTest& t, GameObject&) {
                      t.Wall(-2.25f).set_layer(1);
                      Physics::SyncTransforms();
                    },
                    6},
        BlockerCase{"GroundTheFeetSinkInto", false,  // touched at the start: distance 0
                    [](JorvCameraBlockerTest& t, GameObject&) {
                      // Resized below, the slab spans y -0.1 to 0.1 around the target's origin, so
                      // the sweep begins inside it. Such a hit at distance 0 must not pull the
                      // camera in.
                      GameObject& ground = t.Wall(0);
                      ground.GetComponent<BoxCollider>()->size = {50, 0.2f, 50};
                      Physics::SyncTransforms();
                    },
                    6},
        BlockerCase{"TargetsOwnCollider", true,
                    [](JorvCameraBlockerTest& t, GameObject& p) { t.Wall(-2.25f, &p.transform()); },
                    6},
        BlockerCase{"ColliderGivenToTheTargetLater", false,
                    [](JorvCameraBlockerTest& t, GameObject& p) { t.Wall(-2.25f, &p.transform()); },
                    2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(JorvCameraFollowTest, SetTargetJumpsToTheNewTargetAndIgnoresItsCollidersInstead) {
  GameObject& first = Character({0, 0, 0});
  GameObject& second = Character({20, 0, 5}, -90);
  JorvCameraFollow& follow = FollowCamera(&first, [](JorvCameraFollow& f) {
    f.FollowingSharpness = 1;  // a slow follow: only SetTarget may jump
  });
  engine.Step(kFrame);
  // At a sharpness of 1 a frame covers only 1 - e^(-1/60), about 1.7% of the way, so arriving
  // within the next frame proves the jump.
  follow.SetTarget(&second.transform());
  engine.Step(kFrame);
  const Vec3 forward = Facing(-90, 20);
  EXPECT_TRUE(Approximately(follow.Transform().position(), Vec3{20, 0, 5} - forward * 6, 1e-3f));
  ASSERT_EQ(follow.IgnoredColliders.size(), 1u);
  EXPECT_EQ(follow.IgnoredColliders[0].get(), second.GetComponent<Collider>());

  second.transform().set_position({21, 0, 5});
  engine.Step(kFrame);
  // Adding back the 6 units along the view recovers the point being followed. The target moved 1
  // unit but the camera only about 0.0165, so x is near 20.0165.
  const Vec3 framed = follow.Transform().position() + forward * 6;
  EXPECT_NEAR(framed.x, 20 + (1 - std::exp(-1.0f / 60)), 1e-3f);
}

TEST_F(JorvCameraFollowTest, StartingValuesOutsideTheirBoundsAreBroughtInside) {
  GameObject& player = Character({0, 0, 0});
  JorvCameraFollow& follow = FollowCamera(&player, [](JorvCameraFollow& f) {
    f.DefaultDistance = 25;
    f.DefaultVerticalAngle = -120;
  });
  engine.Step(kFrame);
  // 25 is cut to the upper limit of 10 and, below, -120 to -90, which looks straight up at the
  // target.
  EXPECT_EQ(follow.TargetDistance, 10);
  EXPECT_NEAR(DistanceToTarget(follow), 10, 1e-3f);
  EXPECT_NEAR(PitchOf(follow.Transform().forward()), -90, 0.05f);
}

}  // namespace
}  // namespace dz
