// ChaseAttack: the chase's entry, how it ends (player gone, out of reach), where the rival
// goes back to afterwards, the alarm's forced window and a repeated alarm.
#include "ai/chase_attack_state.h"

#include <gtest/gtest.h>

#include "ai/ai_player.h"
#include "ai/rival_scene.h"

namespace dz::test {
namespace {

using State = AI_Player::State;
using ChaseAttackStateTest = RivalTest;

TEST_F(ChaseAttackStateTest, EnteringRunsAtChaseSpeedToTheMeleeRingAndRemembersTheTask) {
  Ready();
  Rival r = Guard({0, 0, 10});
  ThirdPersonController& intruder = AddPlayer(r.Position() + Vec3{6, 0, 0});
  // A multiplier below 1 chases at the base speed.
  for (auto [multiplier, speedShare] : {std::pair{1.35f, 1.35f}, std::pair{0.5f, 1.0f}}) {
    r.agent->stoppingDistance = 0.3f;
    r.ai->chaseSpeedMultiplier = multiplier;
    r.ai->state = State::Steal;
    r.ai->chaseState().Enter(intruder.transform(), &intruder);
    EXPECT_EQ(r.ai->state, State::ChaseAttack);
    EXPECT_EQ(r.ai->prevState, State::Steal);
    EXPECT_EQ(r.ai->player.get(), &intruder.transform());
    EXPECT_FALSE(r.agent->isStopped);
    EXPECT_FLOAT_EQ(r.agent->stoppingDistance, r.ai->desiredMeleeDistance);
    EXPECT_FLOAT_EQ(r.agent->speed, r.ai->baseSpeed * speedShare) << multiplier;
  }
}

TEST_F(ChaseAttackStateTest, TheChaseLastsWithinTheLoseDistanceAndEndsBeyondIt) {
  Ready();
  Rival r = Guard({-20, 0, 0});
  ThirdPersonController& intruder = AddPlayer({0, 0, 0});
  for (auto [distance, chasing] : {std::pair{21.0f, true}, std::pair{23.0f, false}}) {
    r.ai->patrolState().Enter();
    r.ai->chaseState().Enter(intruder.transform(), &intruder);
    Place(intruder.gameObject(), r.Position() + Vec3{distance, 0, 0});
    r.ai->chaseState().Tick();
    EXPECT_EQ(r.ai->state == State::ChaseAttack, chasing) << distance;
    EXPECT_EQ(r.ai->player.get() != nullptr, chasing) << distance;
  }
}

TEST_F(ChaseAttackStateTest, AfterTheChaseTheRivalGoesBackToWhatCanBePickedUpAgain) {
  EconomyScene& s = Ready();
  Rival r = Guard({0, 0, 10});
  DeduzIzoController& pip = s.SpawnOnRoad("Pip");
  pip.StopMovement();
  struct Case {
    State before;
    bool hasTarget;
    State after;
  } cases[] = {{State::Idle, false, State::Idle},
               {State::Patrol, false, State::Patrol},
               {State::GoingToBuy, true, State::GoingToBuy},
               {State::GoingToBuy, false, State::Idle},
               {State::InspectDoor, false, State::InspectDoor},
               {State::Steal, false, State::Steal},
               {State::ChaseAttack, false, State::Idle}};
  for (const Case& c : cases) {
    ThirdPersonController& intruder = AddPlayer(r.Position() + Vec3{4, 0, 0});
    r.ai->state = c.before;
    r.ai->target = c.hasTarget ? Ref<DeduzIzoController>(&pip) : Ref<DeduzIzoController>();
    r.ai->chaseState().Enter(intruder.transform(), &intruder);
    r.ai->nextThink = 1e9f;
    r.ai->player.reset();  // the player is gone
    r.ai->chaseState().Tick();
    EXPECT_EQ(r.ai->state, c.after) << StateName(c.before) << " " << c.hasTarget;
    EXPECT_EQ(r.ai->nextThink, 0) << StateName(c.before);  // the next frame decides
    EXPECT_FLOAT_EQ(r.agent->speed, r.ai->baseSpeed) << StateName(c.before);
  }
}

TEST_F(ChaseAttackStateTest, TheForcedWindowKeepsTheScanOutAndLastsATenthAtLeast) {
  Ready();
  Rival r = Guard({0, 0, 10});
  ThirdPersonController& intruder = AddPlayer(r.Position() + Vec3{5, 0, 0});
  r.ai->chaseState().Enter(intruder.transform(), &intruder);
  for (auto [seconds, expected] : {std::pair{4.0f, 4.0f}, std::pair{0.0f, 0.1f}}) {
    r.ai->chaseState().ForceFor(seconds);
    EXPECT_NEAR(r.ai->chaseState().ForcedUntil(), Now() + expected, 1e-4f) << seconds;
    EXPECT_FALSE(r.ai->chaseState().HearsPlayerScan()) << seconds;
  }
  scene->RunFor(0.2);
  EXPECT_TRUE(r.ai->chaseState().HearsPlayerScan());
}

TEST_F(ChaseAttackStateTest, ARepeatedAlarmRestartsTheChaseOnlyWhenAlertsOverride) {
  EconomyScene& s = Ready();
  for (bool overrides : {true, false}) {
    Rival r = Guard({10, 0, 10});
    r.ai->alertOverridesBuying = overrides;
    ThirdPersonController& first = AddPlayer(r.Position() + Vec3{5, 0, 0});
    ThirdPersonController& second = AddPlayer(r.Position() + Vec3{-5, 0, 0});
    s.rival.base->TriggerStealEvent(&first.transform(), 5);
    ASSERT_EQ(r.ai->player.get(), &first.transform());
    s.rival.base->TriggerStealEvent(&second.transform(), 5);
    EXPECT_EQ(r.ai->player.get(), overrides ? &second.transform() : &first.transform())
        << overrides;
    // A chase restarted from a chase has nothing to go back to.
    EXPECT_EQ(r.ai->prevState, overrides ? State::ChaseAttack : State::Idle) << overrides;
    r.object->SetActive(false);
    first.gameObject().SetActive(false);
    second.gameObject().SetActive(false);
  }
}

TEST_F(ChaseAttackStateTest, ACarryingRivalIgnoresTheAlarm) {
  EconomyScene& s = Ready();
  Rival r = Guard({10, 0, 10});
  ThirdPersonController& intruder = AddPlayer(r.Position() + Vec3{5, 0, 0});
  r.ai->state = State::CarryStolen;
  s.rival.base->TriggerStealEvent(&intruder.transform(), 5);
  EXPECT_EQ(r.ai->state, State::CarryStolen);
  EXPECT_EQ(r.ai->player.get(), nullptr);
}

}  // namespace
}  // namespace dz::test
