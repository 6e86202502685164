/*
 * Runs an engine in steps of 1/60 s and checks how the brain on the main camera picks a virtual
 * camera and eases the main camera towards it. The fixture builds the main camera with its brain,
 * and the tests add virtual cameras, advance some frames, then read the main camera's transform
 * and field of view. Changes to the set of cameras are followed by at least one step before the
 * brain is asked about them. The last two tests read the pose and the noise of virtual cameras
 * directly.
 */
#include "platform/camera/camera_rig.h"

#include <gtest/gtest.h>

#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"

namespace dz {
namespace {

// Stands in for a follow camera script: it places the camera every frame.
struct FollowScript : Component {
  Vec3 spot{0, 5, -5};
  void LateUpdate() override { transform().set_position(spot); }
};

class CameraRigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mainCamera.set_tag("MainCamera");
    camera.fieldOfView = 60;
    // At 1/60 s a step, half a second is 30 frames, which is why the blend test runs 15 and then
    // 15 more.
    brain.defaultBlend = 0.5f;
    engine.Step(1.0 / 60);  // the brain's first frame: no virtual camera yet
  }

  // The yaw of 90 degrees and the default field of view of 40 both differ from the main camera's
  // values, so a blend has a visible effect on rotation and lens as well as on position.
  VirtualCamera& AddVirtualCamera(const char* name, Vec3 position, int priority, float fov = 40) {
    GameObject& go = engine.CreateObject(name);
    go.transform().set_position(position);
    go.transform().set_rotation(Quat::Euler(0, 90, 0));
    VirtualCamera& v = go.AddComponent<VirtualCamera>();
    v.priority = priority;
    v.fieldOfView = fov;
    return v;
  }
  Vec3 CameraPosition() const { return mainCamera.transform().position(); }

  // Members are initialised in the order they are declared, so the engine has to come first: it
  // creates the main camera object, and that object then takes the camera and the brain.
  Engine engine;
  GameObject& mainCamera = engine.CreateObject("Main Camera");
  Camera& camera = mainCamera.AddComponent<Camera>();
  CameraBrain& brain = mainCamera.AddComponent<CameraBrain>();
};

TEST_F(CameraRigTest, BlendEasesToTheNewCameraAndReportsWhenItEnds) {
  EXPECT_EQ(brain.ActiveVirtualCamera(), nullptr);
  VirtualCamera& board = AddVirtualCamera("BoardCam", {10, 0, 0}, 10);
  engine.Step(1.0 / 60);
  EXPECT_TRUE(brain.IsBlending());
  EXPECT_EQ(brain.ActiveVirtualCamera(), &board);
  EXPECT_TRUE(board.IsLive());
  EXPECT_EQ(CameraPosition(), Vec3::zero());  // a blend starts where the camera is

  engine.RunFrames(15);  // half of 0.5 s: ease in-out is halfway at half time
  EXPECT_TRUE(brain.IsBlending());
  EXPECT_NEAR(CameraPosition().x, 5, 0.01f);
  // Halfway from 60 to 40 is 50, so the lens follows the same easing as the position, which is
  // halfway from 0 to 10.
  EXPECT_NEAR(camera.fieldOfView, 50, 0.01f);

  engine.RunFrames(15);
  EXPECT_FALSE(brain.IsBlending());
  EXPECT_EQ(CameraPosition(), (Vec3{10, 0, 0}));
  EXPECT_EQ(mainCamera.transform().rotation(), Quat::Euler(0, 90, 0));
  EXPECT_EQ(camera.fieldOfView, 40);
  // The live camera keeps the main camera with it.
  board.transform().set_position({10, 1, 0});
  engine.Step(1.0 / 60);
  EXPECT_EQ(CameraPosition(), (Vec3{10, 1, 0}));
}

TEST_F(CameraRigTest, HighestPriorityWinsAndTheNewestAmongEquals) {
  VirtualCamera& high = AddVirtualCamera("High", {1, 0, 0}, 20);
  VirtualCamera& low = AddVirtualCamera("Low", {2, 0, 0}, 5);  // switched on later, still loses
  engine.Step(1.0 / 60);
  EXPECT_EQ(brain.ActiveVirtualCamera(), &high);
  VirtualCamera& equal = AddVirtualCamera("Equal", {3, 0, 0}, 20);
  engine.Step(1.0 / 60);
  EXPECT_EQ(brain.ActiveVirtualCamera(), &equal);
  high.set_enabled(false);
  high.set_enabled(true);  // switched on again: now the newest of the two
  engine.Step(1.0 / 60);
  EXPECT_EQ(brain.ActiveVirtualCamera(), &high);
  low.priority = 30;  // priorities are read every frame
  engine.Step(1.0 / 60);
  EXPECT_EQ(brain.ActiveVirtualCamera(), &low);
}

TEST_F(CameraRigTest, SwitchingTheLiveCameraOffBlendsBack) {
  VirtualCamera& round = AddVirtualCamera("RoundCam", {4, 0, 0}, 10);
  // One second is twice the blend time, so the first camera has fully taken over before the second
  // one appears.
  engine.RunFor(1);
  VirtualCamera& toss = AddVirtualCamera("TossCam", {8, 0, 0}, 10);
  engine.RunFor(1);
  EXPECT_EQ(CameraPosition(), (Vec3{8, 0, 0}));

  // Here the whole object goes inactive, where the priority test disables only the component. The
  // other camera has the same priority of 10 and is the one left to take over.
  toss.gameObject().SetActive(false);
  engine.Step(1.0 / 60);
  EXPECT_TRUE(brain.IsBlending());
  EXPECT_EQ(brain.ActiveVirtualCamera(), &round);
  engine.RunFor(0.5);
  EXPECT_FALSE(brain.IsBlending());
  EXPECT_EQ(CameraPosition(), (Vec3{4, 0, 0}));

  // With none left, the camera goes back to where its own script puts it, and to its own
  // field of view; then the script has it alone.
  FollowScript& follow = mainCamera.AddComponent<FollowScript>();
  round.gameObject().SetActive(false);
  engine.Step(1.0 / 60);
  EXPECT_TRUE(brain.IsBlending());
  EXPECT_EQ(brain.ActiveVirtualCamera(), nullptr);
  engine.RunFor(0.5);
  EXPECT_FALSE(brain.IsBlending());
  // The script writes its spot in every LateUpdate, so the blend back has to end on the script's
  // value, {0, 5, -5}, and not on the pose the camera had before the first virtual camera took it.
  EXPECT_EQ(CameraPosition(), follow.spot);
  EXPECT_EQ(camera.fieldOfView, 60);
  follow.spot = {1, 1, 1};
  engine.Step(1.0 / 60);
  EXPECT_EQ(CameraPosition(), follow.spot);

  // A destroyed live camera counts as switched off.
  VirtualCamera& doomed = AddVirtualCamera("Doomed", {9, 9, 9}, 10);
  engine.RunFor(1);
  Destroy(doomed.gameObject());
  // Two frames are far fewer than the 30 of a blend, so the blend away from the destroyed camera
  // must still be running. The reference to it must not be used from here on.
  engine.RunFrames(2);
  EXPECT_TRUE(brain.IsBlending());
  EXPECT_EQ(brain.ActiveVirtualCamera(), nullptr);
}

TEST_F(CameraRigTest, BlendOnRealTimeGoesOnWhileThePauseHoldsTheOthers) {
  // In the first pass the blend obeys the time scale, so a paused second leaves it unfinished and
  // the next second ends it. In the second pass it runs on real time and its 0.5 s are over within
  // the pause.
  for (bool realTime : {false, true}) {
    brain.ignoreTimeScale = realTime;
    VirtualCamera& cam = AddVirtualCamera("Cam", {realTime ? -3.0f : 3.0f, 0, 0}, 10);
    Time::set_timeScale(0);
    engine.RunFor(1);
    EXPECT_EQ(brain.IsBlending(), !realTime) << realTime;
    Time::set_timeScale(1);
    engine.RunFor(1);
    EXPECT_FALSE(brain.IsBlending());
    cam.gameObject().SetActive(false);
    // Lets the blend back to the main camera finish, so that the next pass starts with no blend
    // running. The camera of this pass stays in the scene, but switched off it no longer competes.
    engine.RunFor(1);
  }
}

TEST_F(CameraRigTest, FollowAndLookAtPlaceTheVirtualCamera) {
  GameObject& player = engine.CreateObject("Player");
  player.transform().set_position({0, 0, 10});
  VirtualCamera& cam = AddVirtualCamera("Chase", {100, 100, 100}, 10);
  cam.follow = &player.transform();
  cam.followOffset = {0, 2, -4};
  cam.lookAt = &player.transform();
  // The pose is asked for without stepping the engine, so it must be worked out on demand. The
  // target at {0, 0, 10} plus the offset {0, 2, -4} gives {0, 2, 6}, and the camera's own {100,
  // 100, 100} plays no part. From there the way to the target is {0, -2, 4}.
  const CameraPose pose = cam.CurrentPose();
  EXPECT_EQ(pose.position, (Vec3{0, 2, 6}));
  EXPECT_TRUE(Approximately(pose.rotation * Vec3::forward(), Normalized(Vec3{0, -2, 4}), 1e-5f));
}

TEST_F(CameraRigTest, NoiseShakesWithinItsAmplitudeAndRepeatsForTheSameSeed) {
  VirtualCamera& a = AddVirtualCamera("A", {0, 0, 0}, 10);
  // With priority 1 this camera loses to the other one, yet its noise must match frame by frame,
  // so noise has to advance on cameras that are not live too.
  VirtualCamera& b = AddVirtualCamera("B", {0, 0, 0}, 1);
  CameraNoise& noiseA = a.gameObject().AddComponent<CameraNoise>();
  CameraNoise& noiseB = b.gameObject().AddComponent<CameraNoise>();
  noiseA.seed = noiseB.seed = 7;
  noiseA.positionAmplitude = noiseB.positionAmplitude = 0.1f;
  noiseA.amplitudeGain = noiseB.amplitudeGain = 2;
  float largest = 0;
  bool moved = false;
  for (int frame = 0; frame < 120; ++frame) {
    engine.Step(1.0 / 60);
    const Vec3 offset = noiseA.PositionOffset();
    EXPECT_EQ(offset, noiseB.PositionOffset());
    largest = std::max({largest, std::fabs(offset.x), std::fabs(offset.y), std::fabs(offset.z)});
    moved = moved || !(a.CurrentPose().position == Vec3::zero());
  }
  EXPECT_TRUE(moved);
  EXPECT_LE(largest, 0.2f + 1e-6f);  // amplitude x gain
  // A tenth of the limit of 0.2 is the least swing accepted over 120 frames, so noise that hardly
  // moves fails as well.
  EXPECT_GT(largest, 0.02f);
  // No step follows the new seed, so the offset must be computed from the current seed when asked,
  // not kept from the last frame.
  noiseB.seed = 8;
  EXPECT_FALSE(noiseA.PositionOffset() == noiseB.PositionOffset());

  noiseA.amplitudeGain = 0;
  EXPECT_EQ(noiseA.PositionOffset(), Vec3::zero());
  EXPECT_TRUE(IsExactlyEqual(noiseA.RotationOffset(), Quat::identity()));
  const float before = noiseA.noiseTime();
  // With a frequency gain of 0 the noise clock stands still, even though ten frames go by.
  noiseA.frequencyGain = 0;
  engine.RunFrames(10);
  EXPECT_EQ(noiseA.noiseTime(), before);
}

}  // namespace
}  // namespace dz
