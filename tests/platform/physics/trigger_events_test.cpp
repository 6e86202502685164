#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/physics_fixture.h"

namespace dz {
namespace {

using test::PhysicsTest;
using Lines = std::vector<std::string>;

int CountOf(const Lines& lines, const std::string& line) {
  return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

class TriggerEventsTest : public PhysicsTest {};

TEST_F(TriggerEventsTest, EnterAndExitOncePerPairAndStayOnEveryStepBetween) {
  Box("Zone", {0, 0, 0}, {2, 2, 2}, /*trigger=*/true);
  SphereCollider& ball = Sphere("Ball", {-5, 0, 0}, 0.5f);
  StepFrames(2);
  EXPECT_TRUE(journal().empty());

  ball.transform().set_position({0, 0, 0});  // moving the object moves its collider
  StepFrames(1);
  EXPECT_EQ(journal(), (Lines{"Zone.Enter(Ball)", "Ball.Enter(Zone)"}));
  journal().clear();

  StepFrames(3);
  EXPECT_EQ(CountOf(journal(), "Zone.Stay(Ball)"), 3);
  EXPECT_EQ(CountOf(journal(), "Ball.Stay(Zone)"), 3);
  EXPECT_EQ(journal().size(), 6u);
  journal().clear();

  ball.transform().set_position({5, 0, 0});
  StepFrames(3);
  EXPECT_EQ(journal(), (Lines{"Zone.Exit(Ball)", "Ball.Exit(Zone)"}));
}

TEST_F(TriggerEventsTest, OnlyPairsWithATriggerRaiseEvents) {
  struct Case {
    bool firstIsTrigger, secondIsTrigger;
    bool raisesEvents;
  };
  const Case cases[] = {
      {true, false, true}, {false, true, true}, {true, true, true}, {false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.firstIsTrigger << "/" << c.secondIsTrigger);
    Engine local;  // a fresh world per case
    GameObject& a = local.CreateObject("A");
    a.AddComponent<test::TriggerJournal>();
    a.AddComponent<BoxCollider>().isTrigger = c.firstIsTrigger;
    GameObject& b = local.CreateObject("B");
    b.transform().set_position({0.5f, 0, 0});
    b.AddComponent<test::TriggerJournal>();
    b.AddComponent<SphereCollider>().isTrigger = c.secondIsTrigger;
    journal().clear();
    local.Step(kStep);
    EXPECT_EQ(CountOf(journal(), "A.Enter(B)") == 1 && CountOf(journal(), "B.Enter(A)") == 1,
              c.raisesEvents);
    EXPECT_EQ(journal().size(), c.raisesEvents ? 2u : 0u);
  }
}

TEST_F(TriggerEventsTest, TheTriggersSideHearsFirstAndExitsComeBeforeEnters) {
  SphereCollider& ball = Sphere("Ball", {0, 0, 0}, 0.5f);
  Box("Left", {0, 0, 0}, {2, 2, 2}, true);
  Box("Right", {10, 0, 0}, {2, 2, 2}, true);
  StepFrames(1);
  // The ball registered first, but the trigger's object is told first.
  EXPECT_EQ(journal(), (Lines{"Left.Enter(Ball)", "Ball.Enter(Left)"}));
  journal().clear();

  ball.transform().set_position({10, 0, 0});
  StepFrames(1);
  EXPECT_EQ(journal(), (Lines{"Left.Exit(Ball)", "Ball.Exit(Left)", "Right.Enter(Ball)",
                              "Ball.Enter(Right)"}));
}

// Leaving the world by any route sends no exit; coming back while overlapping is a fresh
// enter.
TEST_F(TriggerEventsTest, LeavingTheWorldSendsNoExitAndComingBackEntersAgain) {
  enum class Route { DisableCollider, DeactivateObject, DeactivateParent };
  for (Route route : {Route::DisableCollider, Route::DeactivateObject, Route::DeactivateParent}) {
    SCOPED_TRACE(static_cast<int>(route));
    Engine local;
    GameObject& zone = local.CreateObject("Zone");
    zone.AddComponent<test::TriggerJournal>();
    zone.AddComponent<BoxCollider>().isTrigger = true;
    GameObject& holder = local.CreateObject("Holder");
    GameObject& ball = local.CreateObject("Ball", &holder.transform());
    ball.AddComponent<test::TriggerJournal>();
    auto& sphere = ball.AddComponent<SphereCollider>();
    local.Step(kStep);
    journal().clear();

    auto setPresent = [&](bool present) {
      if (route == Route::DisableCollider) sphere.set_enabled(present);
      if (route == Route::DeactivateObject) ball.SetActive(present);
      if (route == Route::DeactivateParent) holder.SetActive(present);
    };
    setPresent(false);
    EXPECT_FALSE(sphere.IsRegistered());
    EXPECT_EQ(local.Service<PhysicsWorld>().TriggerPairCount(), 0);  // forgotten at once
    local.Step(kStep);
    local.Step(kStep);
    EXPECT_TRUE(journal().empty());  // no exit, no stay

    setPresent(true);
    local.Step(kStep);
    EXPECT_EQ(journal(), (Lines{"Zone.Enter(Ball)", "Ball.Enter(Zone)"}));
  }
}

TEST_F(TriggerEventsTest, DestroyingAnOverlappingObjectSendsNoExit) {
  Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
  SphereCollider& ball = Sphere("Ball", {0, 0, 0}, 0.5f);
  StepFrames(1);
  journal().clear();
  Destroy(ball.gameObject());
  StepFrames(3);
  EXPECT_TRUE(journal().empty());
  EXPECT_EQ(world().ColliderCount(), 1);
  EXPECT_EQ(world().TriggerPairCount(), 0);
}

// Destroys its own object on the first enter, as a pooled walker does at the road's end.
class DestroyOnEnter : public Component {
 public:
  void OnTriggerEnter(Collider& other) override {
    test::TriggerJournal::Lines().push_back(name() + ".Destroys(" + other.name() + ")");
    Destroy(gameObject());
  }
};

TEST_F(TriggerEventsTest, AnObjectDestroyedInsideOnTriggerEnterHearsNothingMore) {
  Box("Zone", {0, 0, 0}, {4, 2, 2}, true);
  SphereCollider& doomed = Sphere("Doomed", {-1, 0, 0}, 0.5f, false, /*withJournal=*/false);
  doomed.gameObject().AddComponent<DestroyOnEnter>();
  Sphere("Other", {1, 0, 0}, 0.5f);
  StepFrames(1);
  // The zone hears the doomed ball first (trigger side first), then the ball destroys
  // itself; the other pair goes on as usual.
  EXPECT_EQ(journal(), (Lines{"Zone.Enter(Doomed)", "Doomed.Destroys(Zone)", "Zone.Enter(Other)",
                              "Other.Enter(Zone)"}));
  journal().clear();
  StepFrames(2);
  EXPECT_EQ(CountOf(journal(), "Zone.Stay(Other)"), 2);
  EXPECT_EQ(CountOf(journal(), "Zone.Exit(Doomed)"), 0);
  EXPECT_EQ(journal().size(), 4u);
  EXPECT_EQ(world().ColliderCount(), 2);
}

// Disables the other collider when it enters: the rest of that step's events for it go.
class DisableOtherOnEnter : public Component {
 public:
  void OnTriggerEnter(Collider& other) override {
    if (other.name() == "Ball") other.set_enabled(false);
  }
};

TEST_F(TriggerEventsTest, AColliderRemovedDuringDispatchGetsNoFurtherCalls) {
  BoxCollider& zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
  zone.gameObject().AddComponent<DisableOtherOnEnter>();
  Box("Second", {0, 0, 0}, {2, 2, 2}, true);
  Sphere("Ball", {0, 0, 0}, 0.5f);
  StepFrames(1);
  // Zone registered first: its pair with Ball comes first; the ball is gone after the
  // zone's own components ran, so neither the ball nor Second hear of it.
  EXPECT_EQ(CountOf(journal(), "Zone.Enter(Ball)"), 1);
  EXPECT_EQ(CountOf(journal(), "Ball.Enter(Zone)"), 0);
  EXPECT_EQ(CountOf(journal(), "Second.Enter(Ball)"), 0);
  EXPECT_EQ(CountOf(journal(), "Zone.Enter(Second)"), 1);  // two triggers count
}

TEST_F(TriggerEventsTest, OnlyActiveAndEnabledComponentsHearTheEvents) {
  Box("Zone", {0, 0, 0}, {2, 2, 2}, true)
      .gameObject()
      .GetComponent<test::TriggerJournal>()
      ->set_enabled(false);
  Sphere("Ball", {0, 0, 0}, 0.5f);
  StepFrames(1);
  EXPECT_EQ(journal(), (Lines{"Ball.Enter(Zone)"}));
}

TEST_F(TriggerEventsTest, SolidLevelMeshesAndIgnoredLayersRaiseNoEvents) {
  Floor();
  Box("Pad", {0, 0, 0}, {2, 1, 2}, true);  // rests on the floor
  SphereCollider& ghost = Sphere("Ghost", {0, 0, 0}, 0.3f);
  ghost.gameObject().set_layer(7);
  Physics::IgnoreLayerCollision(0, 7);
  StepFrames(2);
  EXPECT_TRUE(journal().empty());
  Physics::IgnoreLayerCollision(0, 7, false);
  StepFrames(1);
  EXPECT_EQ(journal(), (Lines{"Pad.Enter(Ghost)", "Ghost.Enter(Pad)"}));
}

TEST_F(TriggerEventsTest, ACharacterWalkingIntoATriggerIsReportedOnBothSides) {
  Floor();
  Box("Slot", {3, 1, 0}, {1, 2, 1}, true);
  GameObject& player = Object("Player", {0, 1.08f, 0});
  auto& controller = player.AddComponent<CharacterController>();
  for (int i = 0; i < 60 && journal().empty(); ++i) {
    controller.Move(Vec3{0.1f, -0.2f, 0});
    engine.Step(kStep);
  }
  EXPECT_EQ(journal(), (Lines{"Slot.Enter(Player)", "Player.Enter(Slot)"}));
  EXPECT_LT(controller.transform().position().x, 3.0f);  // a trigger never blocks
}

TEST_F(TriggerEventsTest, RotatedAndScaledTriggersFollowTheirObjects) {
  // A long thin trigger along x, turned 90 degrees to lie along z.
  BoxCollider& beam = Box("Beam", {0, 0, 0}, {1, 1, 1}, true);
  beam.transform().set_localScale({10, 1, 1});
  beam.transform().set_eulerAngles({0, 90, 0});
  Sphere("OnZ", {0, 0, 4}, 0.2f);
  Sphere("OnX", {4, 0, 0}, 0.2f);
  StepFrames(1);
  EXPECT_EQ(journal(), (Lines{"Beam.Enter(OnZ)", "OnZ.Enter(Beam)"}));
}

TEST_F(TriggerEventsTest, AColliderPassingThroughIsInsideExactlyWhileTheShapesOverlap) {
  // A character-sized capsule crosses a trigger at a running pace; a trigger whose contact
  // data outlived the overlap kept it "inside" well after it had left.
  struct Case {
    const char* what;
    Vec3 triggerSize;
    float triggerYaw;  // degrees
    float laneZ;       // the capsule's path runs along x at this z
  };
  const Case cases[] = {
      {"through the middle", {2, 2, 2}, 0, 0},
      {"off the middle", {1, 2, 3}, 0, 1.1f},
      {"across a turned trigger", {1, 2, 2}, 30, 0.3f},
  };
  constexpr float kRadius = 0.4f, kPace = 0.26f;  // metres, metres per step
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine local;
    GameObject& zone = local.CreateObject("Zone");
    zone.transform().set_eulerAngles({0, c.triggerYaw, 0});
    auto& box = zone.AddComponent<BoxCollider>();
    box.size = c.triggerSize;
    box.isTrigger = true;
    GameObject& runner = local.CreateObject("Runner");
    runner.AddComponent<test::TriggerJournal>();
    auto& capsule = runner.AddComponent<CapsuleCollider>();
    capsule.radius = kRadius;
    capsule.height = 2;
    for (float x = -3.05f; x < 3; x += kPace) {
      runner.transform().set_position({x, 0, c.laneZ});
      journal().clear();
      local.Step(kStep);
      // The capsule's axis is vertical and longer than the box: in the box's frame the
      // question is how far the capsule's centre line is from the box's footprint.
      const Vec3 inBox = Quat::Euler(0, -c.triggerYaw, 0) * Vec3{x, 0, c.laneZ};
      const float dx = std::max(std::fabs(inBox.x) - c.triggerSize.x / 2, 0.0f);
      const float dz = std::max(std::fabs(inBox.z) - c.triggerSize.z / 2, 0.0f);
      const float gap = std::sqrt(dx * dx + dz * dz) - kRadius;
      if (std::fabs(gap) < 0.01f) continue;  // too close to call
      const bool inside =
          CountOf(journal(), "Runner.Enter(Zone)") + CountOf(journal(), "Runner.Stay(Zone)") == 1;
      EXPECT_EQ(inside, gap < 0) << "at x = " << x << ", gap " << gap;
    }
  }
}

}  // namespace
}  // namespace dz
