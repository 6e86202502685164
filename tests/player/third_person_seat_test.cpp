#include <gtest/gtest.h>

#include <string>

#include "platform/foundation/log.h"
#include "player/player_scene.h"
#include "player/third_person_controller.h"

namespace dz {
namespace {

using test::PlayerScene;

class SeatTest : public PlayerScene {
 protected:
  // A chair whose sit point is at `seat`, turned to face -x.
  Transform& Chair(Vec3 seat) {
    GameObject& root = engine.CreateObject("Chair");
    root.transform().set_position(seat);
    GameObject& point = engine.CreateObject("SitPoint", &root.transform());
    point.transform().set_rotation(Quat::Euler(0, -90, 0));
    // Keeps only the latest chair: building another replaces it, so use it before the next Chair
    // call.
    chairRoot = &root.transform();
    return point.transform();
  }
  void Count(ThirdPersonController& p) {
    p.OnSitEnterDone.Add([this] { ++seated; });
    p.OnSitExitDone.Add([this] { ++stood; });
  }

  Transform* chairRoot = nullptr;
  int seated = 0;
  int stood = 0;
};

TEST_F(SeatTest, WalksToANearSeatAndSnapsOntoItBelowTheSitPoint) {
  ThirdPersonController& p = Player();
  Count(p);
  LogCapture log;
  Transform& sitPoint = Chair({1, 1, 0});
  input->SetAxis("Vertical", 1);  // ignored from the start: the walk is stunned
  p.SitAtPoint(&sitPoint, chairRoot);
  EXPECT_TRUE(p.isSitting && p.isSitTransitioning && p.isStunned);
  Seconds(0.5);  // 1 unit at 4 units/s, the snap frame and one more
  EXPECT_EQ(seated, 1);
  EXPECT_FALSE(p.isSitTransitioning);
  EXPECT_TRUE(p.isSitting && p.isStunned);
  // Body height 2, centre height 1: 2 x 0.2 - 1 = 0.6 below the sit point.
  EXPECT_TRUE(Approximately(Position(), Vec3{1, 0.4f, 0}, 1e-4f));
  EXPECT_EQ(p.transform().rotation(), sitPoint.rotation());
  EXPECT_EQ(log.Count("✅ Player Sit Complete (No Jerk)"), 1);
  EXPECT_TRUE(animator->GetBool("IsHit")) << "seated is posed through the hit bool";
  EXPECT_FALSE(animator->GetBool("IsMove"));

  Transform& otherSeat = Chair({5, 1, 5});
  p.SitAtPoint(&otherSeat, chairRoot);  // ignored while seated
  // Long enough for 4 units of walking, so a call that was not ignored would show in the position.
  Seconds(1);
  EXPECT_EQ(seated, 1);
  EXPECT_TRUE(Approximately(Position(), Vec3{1, 0.4f, 0}, 1e-4f));
}

TEST_F(SeatTest, TheWalkGivesUpAfterTwoSecondsAndSnapsToTheSeatAnyway) {
  ThirdPersonController& p = Player();
  Count(p);
  // At 4 units/s the seat is 7.5 s away. The walk stops at 2 s, so 1.9 s is still walking and 2.1
  // s is past the snap.
  Transform& sitPoint = Chair({30, 1, 0});  // 8 units of walking are not enough
  p.SitAtPoint(&sitPoint, chairRoot);
  Seconds(1.9);
  EXPECT_TRUE(p.isSitTransitioning);
  EXPECT_NEAR(Position().x, 1.9f * 4, 0.1f);
  EXPECT_LT(Angle(p.transform().forward(), Vec3::right()), 1.0f) << "turned towards the seat";
  Seconds(0.2);
  EXPECT_EQ(seated, 1);
  EXPECT_TRUE(Approximately(Position(), Vec3{30, 0.4f, 0}, 1e-4f));
}

TEST_F(SeatTest, StandingUpGoesBackToWhereTheSitBegan) {
  ThirdPersonController& p = Player({2, 0, 3});
  p.transform().set_rotation(Quat::Euler(0, 45, 0));
  const Vec3 before = Position();
  const Quat facing = p.transform().rotation();
  Count(p);
  LogCapture log;
  p.StandUp();  // not seated: ignored
  EXPECT_FALSE(p.isSitTransitioning);

  Transform& sitPoint = Chair({3, 1, 3});
  p.SitAtPoint(&sitPoint, chairRoot);
  Seconds(0.5);
  ASSERT_EQ(seated, 1);
  p.StandUp();
  // isSitting and isStunned are cleared within the call, before a frame runs; isSitTransitioning
  // stays set until the move back is done.
  EXPECT_FALSE(p.isSitting || p.isStunned);
  EXPECT_TRUE(p.isSitTransitioning);
  p.StandUp();   // during the transition: ignored
  Seconds(0.2);  // the 0.15 s wait, the teleport frame and one more
  EXPECT_EQ(stood, 1);
  EXPECT_FALSE(p.isSitting || p.isSitTransitioning || p.isStunned);
  EXPECT_TRUE(Approximately(Position(), before, 0.01f));
  EXPECT_EQ(p.transform().rotation(), facing);
  EXPECT_EQ(log.Count("✅ Player Stand Complete (Clean)"), 1);
  EXPECT_FALSE(animator->GetBool("IsHit"));

  input->SetAxis("Vertical", 1);
  Frames(10);
  // Ten frames at 5 units/s give about 0.9 units, since the first one only reads the stick.
  EXPECT_GT(Magnitude(Flat(Position() - before)), 0.5f) << "free to walk again";
}

// The weapon in hand stood between the table camera and the player's own board: it is put
// away while seated, and the same one is back in hand on standing up.
TEST_F(SeatTest, TheWeaponIsPutAwayWhileSeatedAndBackOnStandingUp) {
  ThirdPersonController& p = Player({2, 0, 3});
  GameObject& bat = engine.CreateObject("Bat", &p.transform());
  bat.AddComponent<WeaponDamageHandler>();
  weapons->Weapons = {Ref<GameObject>(&bat)};
  weapons->EnableSelectedWeapon(0);
  ASSERT_TRUE(bat.activeSelf());

  Transform& sitPoint = Chair({3, 1, 3});
  p.SitAtPoint(&sitPoint, chairRoot);
  Seconds(0.5);
  ASSERT_TRUE(p.isSitting);
  EXPECT_FALSE(bat.activeSelf());
  p.StandUp();
  EXPECT_TRUE(bat.activeSelf());
  Seconds(0.2);
  EXPECT_TRUE(bat.activeSelf());
  EXPECT_EQ(weapons->CurrentWeapon.get(), bat.GetComponent<WeaponDamageHandler>());
}

TEST_F(SeatTest, WithoutASitPointNothingChanges) {
  ThirdPersonController& p = Player();
  LogCapture log;
  p.SitAtPoint(nullptr, nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Sit Point not assigned!"));
  // A refused call must leave no flag set, or a stunned character would be stuck without a seat.
  EXPECT_FALSE(p.isSitting || p.isSitTransitioning || p.isStunned);
}

TEST_F(SeatTest, AChairRemovedDuringTheWalkLetsTheCharacterGo) {
  ThirdPersonController& p = Player();
  Count(p);
  Transform& sitPoint = Chair({10, 1, 0});
  p.SitAtPoint(&sitPoint, chairRoot);
  Frames(10);
  // Takes the child sit point along with the root, about 0.8 units into a 10 unit walk, so
  // sitPoint must not be used from here on. The walk has to end with the flags cleared and no seat
  // reported.
  engine.Destroy(&chairRoot->gameObject());
  Frames(3);
  EXPECT_EQ(seated, 0);
  EXPECT_FALSE(p.isSitting || p.isSitTransitioning || p.isStunned);
}

// A rival's blow once knocked a seated player off the seat and, when the stun ran out, freed
// the stick while the table game still counted the player as seated.
struct SeatedHit {
  const char* name;
  double hitAfterSitting;  // seconds after SitAtPoint; the walk to this seat takes 0.25 s
};

class SeatedHitTest : public SeatTest, public ::testing::WithParamInterface<SeatedHit> {};

TEST_P(SeatedHitTest, ABlowNeitherMovesTheSeatedPlayerNorFreesTheStick) {
  ThirdPersonController& p = Player();
  Count(p);
  Transform& sitPoint = Chair({1, 1, 0});
  p.SitAtPoint(&sitPoint, chairRoot);
  Seconds(GetParam().hitAfterSitting);
  p.ApplyHit(10, Position() + Vec3{0, 0, 2}, 1);
  Seconds(2);  // longer than any arc and stun
  EXPECT_EQ(seated, 1);
  EXPECT_TRUE(p.isSitting && p.isStunned);
  EXPECT_TRUE(Approximately(Position(), Vec3{1, 0.4f, 0}, 1e-4f));
  input->SetAxis("Vertical", 1);
  Frames(10);
  EXPECT_TRUE(Approximately(Position(), Vec3{1, 0.4f, 0}, 1e-4f)) << "the stick stays off while seated";
}

INSTANTIATE_TEST_SUITE_P(Moments, SeatedHitTest,
                         ::testing::Values(SeatedHit{"WalkingToTheSeat", 0.1}, SeatedHit{"Seated", 0.5}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dz
