// A base's next floor opens at its unlock stand: the player presses the HUD's button the
// stand offers, a rival opens it by walking in; the player's base keeps it open from run to
// run, so a base saved with more DeduzIzos than the ground floor holds comes back whole.
#include "economy/floor_unlock_stand.h"

#include <gtest/gtest.h>

#include "economy/economy_scene.h"

namespace dz {
namespace {

using test::EconomyOptions;
using test::EconomyScene;
using test::QuietRoad;

class FloorUnlockStandTest : public test::EconomyTest {
 protected:
  static EconomyOptions TwoFloorsEach() {
    EconomyOptions o = QuietRoad();
    o.home.slotsPerFloor = {1, 2};
    o.rival.slotsPerFloor = {1, 1};
    return o;
  }
  static Vec3 StandPosition(const test::SceneBase& base) {
    return base.unlockStand->transform().position();
  }
};

TEST_F(FloorUnlockStandTest, ThePlayersStandOffersTheButtonAndThePressOpensTheFloor) {
  EconomyScene& s = Build(TwoFloorsEach());
  BaseManager& home = *s.home.base;
  ASSERT_TRUE(home.floors[1].isLocked);
  ASSERT_TRUE(s.home.unlockStand->gameObject().activeSelf());

  s.Move(s.rivalProbe, StandPosition(s.home));  // another base's owner: nothing
  EXPECT_FALSE(EconomyScene::Shown(s.unlockFloor));
  EXPECT_TRUE(home.floors[1].isLocked);
  s.Park(s.rivalProbe);

  s.Move(s.player, StandPosition(s.home));
  ASSERT_TRUE(EconomyScene::Shown(s.unlockFloor));
  s.Park(s.player);  // walking away withdraws the offer
  EXPECT_FALSE(EconomyScene::Shown(s.unlockFloor));

  s.Move(s.player, StandPosition(s.home));
  ASSERT_TRUE(s.Press(s.unlockFloor));
  EXPECT_FALSE(home.floors[1].isLocked);
  EXPECT_EQ(home.currentUnlockedFloor, 1);
  EXPECT_EQ(home.GetAvailableSlot(), s.home.slots[0]);
  s.PlaceInSlot(s.home, 0, "Pip");
  EXPECT_EQ(home.GetAvailableSlot(), s.home.slots[1]);  // upstairs now
  EXPECT_FALSE(EconomyScene::Shown(s.unlockFloor));
  EXPECT_FALSE(s.home.unlockStand->gameObject().activeSelf());  // every floor is open
}

TEST_F(FloorUnlockStandTest, ARivalOpensItsOwnFloorByWalkingIn) {
  EconomyScene& s = Build(TwoFloorsEach());
  BaseManager& rival = *s.rival.base;
  s.Move(s.player, StandPosition(s.rival));  // the player is no owner of this base
  EXPECT_TRUE(rival.floors[1].isLocked);
  EXPECT_FALSE(EconomyScene::Shown(s.unlockFloor));
  s.Park(s.player);

  s.Move(s.rivalProbe, StandPosition(s.rival));
  EXPECT_FALSE(rival.floors[1].isLocked);
  EXPECT_FALSE(s.rival.unlockStand->gameObject().activeSelf());
  EXPECT_FALSE(EconomyScene::Shown(s.unlockFloor));
}

TEST_F(FloorUnlockStandTest, ThePlayersOpenFloorStaysOpenAndItsSavedDeduzIzosComeBack) {
  EconomyOptions o = TwoFloorsEach();
  EconomyScene& s = Build(o);
  s.home.base->UnlockNextFloor();
  s.RunFor(3);  // the restore is over: placements are saved
  for (int i = 0; i < 3; ++i) s.PlaceInSlot(s.home, i, "Pip");

  EconomyScene& next = Restart(o);
  EXPECT_FALSE(next.home.base->floors[1].isLocked);
  EXPECT_FALSE(next.home.unlockStand->gameObject().activeSelf());
  EXPECT_TRUE(next.rival.base->floors[1].isLocked);  // a rival's base starts closed each run
  next.RunFor(3.2);
  EXPECT_EQ(next.home.base->OccupiedSlotCount(), 3);
}

}  // namespace
}  // namespace dz
