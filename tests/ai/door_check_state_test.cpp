// InspectDoor: the walk to the own lock stand, the money collected there while the door is
// open, a door that locks on the way, and the door timer outside neutral states.
#include "ai/door_check_state.h"

#include <gtest/gtest.h>

#include "ai/ai_player.h"
#include "ai/rival_scene.h"

namespace dz::test {
namespace {

using State = AI_Player::State;

class InspectDoorStateTest : public RivalTest {
 protected:
  Rival Inspector() {
    Rival r = Guard(scene->rival.freeStand->transform().position() + Vec3{0, 0, 10});
    r.ai->doorCheckArrivalDistance = 2.5f;
    scene->rival.slots[0]->generatedMoney = 300;
    return r;
  }
};

TEST_F(InspectDoorStateTest, EnteringWalksToTheStandAtBaseSpeed) {
  Ready();
  Rival r = Inspector();
  r.ai->SetChaseSpeed(true);
  r.ai->patrolState().Enter();
  r.ai->TryStartDoorCheck();
  ASSERT_EQ(r.ai->state, State::InspectDoor);
  EXPECT_FALSE(r.agent->isStopped);
  EXPECT_LT(
      HorizontalDistance(r.agent->destination(), scene->rival.freeStand->transform().position()),
      2.01f);
  EXPECT_FLOAT_EQ(r.agent->speed, r.ai->baseSpeed);
}

TEST_F(InspectDoorStateTest, ADoorLockingOnTheWayEndsTheWalkUnlessTheRivalIsToldToGoOn) {
  for (bool cancel : {true, false}) {
    EconomyScene& s = Ready();
    Rival r = Inspector();
    r.ai->cancelDoorRunIfDoorLocks = cancel;
    r.ai->patrolState().Enter();
    r.ai->TryStartDoorCheck();
    s.Step();
    s.rival.base->LockBaseDoor();
    s.Step();
    EXPECT_EQ(r.ai->state, cancel ? State::Patrol : State::InspectDoor) << cancel;
    EXPECT_EQ(r.wallet->money, 0) << cancel;
    if (cancel) {
      EXPECT_GT(r.ai->nextDoorCheckAt, Now() + 7.9f);
    }
  }
}

TEST_F(InspectDoorStateTest, TheTimerOfABusyRivalOnlySchedulesTheNextCheck) {
  Ready();
  Rival r = Inspector();
  for (State busy : {State::GoingToBuy, State::InspectDoor, State::Steal, State::ChaseAttack,
                     State::HitReact, State::CarryStolen}) {
    r.ai->state = busy;
    r.ai->TryStartDoorCheck();
    EXPECT_EQ(r.ai->state, busy) << StateName(busy);
    EXPECT_GE(r.ai->nextDoorCheckAt, Now() + 8) << StateName(busy);
    EXPECT_LE(r.ai->nextDoorCheckAt, Now() + 14) << StateName(busy);
  }
}

}  // namespace
}  // namespace dz::test
