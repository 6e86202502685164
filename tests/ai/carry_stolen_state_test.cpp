// CarryStolen: the carry's entry and what it counts, the walk home that hears no alarm and
// no scan, the delivery, and a collection point missing at the start or on the way.
#include "ai/carry_stolen_state.h"

#include <gtest/gtest.h>

#include "ai/ai_player.h"
#include "ai/rival_scene.h"

namespace dz::test {
namespace {

using State = AI_Player::State;

class CarryStolenStateTest : public RivalTest {
 protected:
  EconomyScene& Ready() { return RivalTest::Ready(3); }
  // A rival of `home` sent to rob slot `slot` of `robbed`.
  Rival Thief(SceneBase& home, SceneBase& robbed, int slot) {
    Rival r = AddRival(*home.base, robbed.SlotPosition(slot) + Vec3{0, 0, 8});
    r.ai->nextDoorCheckAt = 1e9f;
    r.ai->nextStealConsiderAt = 1e9f;
    r.wallet->money = 0;
    scene->Step(2);
    r.ai->StartSteal(robbed.base, robbed.slots[slot]);
    return r;
  }
};

TEST_F(CarryStolenStateTest, TakingCountsTheVictimAndRaisesTheCarrysEventsOnceEach) {
  struct Case {
    bool fromPlayer;
  } cases[] = {{true}, {false}};
  for (const Case& c : cases) {
    EconomyScene& s = Ready();  // a fresh level for each
    SceneBase& robbed = c.fromPlayer ? s.home : s.rival;
    SceneBase& home = c.fromPlayer ? s.rival : s.home;
    s.PlaceInSlot(robbed, 0, "Zorbo");
    Rival r = Thief(home, robbed, 0);
    int began = 0, delivered = 0;
    r.ai->onBeginCarryStolen.Add([&] { ++began; });
    r.ai->onReachHomeWithStolen.Add([&] { ++delivered; });
    ASSERT_TRUE(RunUntilState(r, State::CarryStolen, 10)) << c.fromPlayer;
    EXPECT_EQ(began, 1);
    EXPECT_TRUE(r.ai->isCarryingStolen);
    EXPECT_FALSE(r.ai->IsOutStealing());
    EXPECT_EQ(r.ai->tally.theftsFromPlayer, c.fromPlayer ? 1 : 0);
    EXPECT_EQ(r.ai->tally.theftsFromRivals, c.fromPlayer ? 0 : 1);
    ASSERT_TRUE(s.RunUntil([&] { return r.ai->state != State::CarryStolen; }, 20));
    EXPECT_EQ(delivered, 1);
    EXPECT_EQ(began, 1);
    EXPECT_EQ(r.ai->CurrentStealSlot.get(), nullptr);
  }
}

TEST_F(CarryStolenStateTest, TheWalkHomeHearsNoAlarmAndNoScan) {
  EconomyScene& s = Ready();
  s.PlaceInSlot(s.home, 0, "Zorbo");
  Rival r = Thief(s.rival, s.home, 0);
  ASSERT_TRUE(RunUntilState(r, State::CarryStolen, 10));
  ThirdPersonController& intruder = AddPlayer(r.Position() + Vec3{2, 0, 0});
  s.rival.base->TriggerStealEvent(&intruder.transform(), 5);
  s.Step(30);
  EXPECT_EQ(r.ai->state, State::CarryStolen);
  EXPECT_EQ(r.ai->player.get(), nullptr);
}

TEST_F(CarryStolenStateTest, WithoutACollectionPointTheLootGoesBackOrIsDropped) {
  for (bool missingAtStart : {true, false}) {
    EconomyScene& s = Ready();
    // The player's base would keep the loot returned to it over the restart.
    DeduzIzoController& zorbo = s.PlaceInSlot(s.rival, 0, "Zorbo");
    Rival r = Thief(s.home, s.rival, 0);
    if (missingAtStart) {
      s.home.base->CollectionPoint.reset();
      // Taken and put back at once: the rival never carries it.
      ASSERT_TRUE(s.RunUntil([&] { return r.ai->state != State::Steal; }, 10));
      EXPECT_EQ(s.rival.slots[0]->assignedDeduzIzo.get(), &zorbo);
      EXPECT_FALSE(r.probe->HasPicked);
    } else {
      ASSERT_TRUE(RunUntilState(r, State::CarryStolen, 10));
      s.home.base->CollectionPoint.reset();
      s.Step();
      EXPECT_EQ(r.ai->state, State::Patrol);
      EXPECT_EQ(r.ai->animator->GetFloat("Blend_Move_ID"), 0);
    }
    EXPECT_FALSE(r.ai->isCarryingStolen) << missingAtStart;
    EXPECT_EQ(r.ai->CurrentStealSlot.get(), nullptr) << missingAtStart;
  }
}

}  // namespace
}  // namespace dz::test
