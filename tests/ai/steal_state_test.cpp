// Steal: the walk to the chosen slot, the ways it fails on the way (with the failure
// cooldown when one is used), and a slot reached with nothing taken.
#include "ai/steal_state.h"

#include <gtest/gtest.h>

#include "ai/ai_player.h"
#include "ai/rival_scene.h"

namespace dz::test {
namespace {

using State = AI_Player::State;
using StealStateTest = RivalTest;

// The chase speed is switched on first, so the last check shows that StartSteal puts the agent
// back to baseSpeed.
TEST_F(StealStateTest, EnteringWalksToTheSlotAndTheRivalIsOutStealing) {
  EconomyScene& s = Ready();
  Rival r = Guard({-14, 0, 14});
  r.ai->SetChaseSpeed(true);
  r.ai->StartSteal(s.home.base, s.home.slots[0]);
  EXPECT_EQ(r.ai->state, State::Steal);
  EXPECT_TRUE(r.ai->IsOutStealing());
  EXPECT_EQ(r.ai->ChosenStealSlot(), s.home.slots[0]);
  EXPECT_EQ(r.ai->stealState().TargetBase(), s.home.base);
  EXPECT_LT(HorizontalDistance(r.agent->destination(), s.home.SlotPosition(0)), 2.01f);
  EXPECT_FLOAT_EQ(r.agent->speed, r.ai->baseSpeed);
}

// One rival goes through all six combinations, so each round first puts back what the round before
// it changed: the door is opened again and nextStealAllowedAt returns to 0, the value expected
// when no cooldown is used.
TEST_F(StealStateTest, AFailedWalkPatrolsAndWaitsTheFailureCooldownWhenOneIsUsed) {
  EconomyScene& s = Ready();
  Rival r = Guard({-14, 0, 14});
  enum class Failure { BaseLocks, SlotGone, NoBase };
  for (Failure failure : {Failure::BaseLocks, Failure::SlotGone, Failure::NoBase}) {
    for (bool cooldown : {true, false}) {
      s.home.base->UnlockNow();
      r.ai->useStealCooldown = cooldown;
      r.ai->nextStealAllowedAt = 0;
      r.ai->StartSteal(failure == Failure::NoBase ? nullptr : s.home.base, s.home.slots[0]);
      // The door locks and the slot goes only after StartSteal, so these two thefts fail on the
      // way; the missing base is wrong from the start.
      if (failure == Failure::BaseLocks) s.home.base->LockBaseDoor();
      if (failure == Failure::SlotGone) r.ai->CurrentStealSlot.reset();
      // Tick is called directly, with no scene step, so the clock stands still and the cooldown
      // can be checked as Now() + 6.
      r.ai->stealState().Tick();
      const int which = static_cast<int>(failure);
      EXPECT_EQ(r.ai->state, State::Patrol) << which << " " << cooldown;
      EXPECT_EQ(r.ai->CurrentStealSlot.get(), nullptr) << which;
      EXPECT_EQ(r.ai->stealState().TargetBase(), nullptr) << which;
      EXPECT_NEAR(r.ai->nextStealAllowedAt, cooldown ? Now() + 6 : 0, 1e-4f)
          << which << " " << cooldown;
    }
  }
}

TEST_F(StealStateTest, ASlotReachedWithNothingToTakeEndsTheTheftWithoutTheCooldown) {
  EconomyScene& s = Ready(3);
  Rival r = Guard(s.home.SlotPosition(0) + Vec3{6, 0, 6});
  r.ai->nextStealConsiderAt = 1e9f;
  r.ai->StartSteal(s.home.base, s.home.slots[0]);  // an empty slot
  ASSERT_TRUE(s.RunUntil([&] { return r.ai->state != State::Steal; }, 10));
  // Idle, not the Patrol of a failed walk, and the next allowed time is still 0.
  EXPECT_EQ(r.ai->state, State::Idle);
  EXPECT_EQ(r.ai->nextStealAllowedAt, 0);
  EXPECT_EQ(r.ai->CurrentStealSlot.get(), nullptr);
  EXPECT_FALSE(r.probe->HasPicked);
}

}  // namespace
}  // namespace dz::test
