// Patrol: walking to random points of the mesh around the patrol centre, and the rolls for
// an idle pause.
#include "ai/patrol_state.h"

#include <gtest/gtest.h>

#include "ai/ai_player.h"
#include "ai/rival_scene.h"

namespace dz::test {
namespace {

using State = AI_Player::State;
using PatrolStateTest = RivalTest;

TEST_F(PatrolStateTest, WalksAtBaseSpeedToPointsWithinThePatrolRadiusOfItsCentre) {
  EconomyScene& s = Ready();
  Rival r = Guard({0, 0, 10});
  r.ai->patrolIdleEnabled = false;
  ASSERT_TRUE(RunUntilState(r, State::Patrol, 3));  // the first pause is over
  GameObject& centre = s.engine().CreateObject("Centre");
  centre.transform().set_position({-5, 0, 20});
  r.ai->patrolCenter = Ref<Transform>(&centre.transform());
  r.ai->patrolRadius = 3;
  r.ai->SetChaseSpeed(true);
  for (int point = 0; point < 5; ++point) {
    r.agent->ResetPath();
    r.ai->patrolState().Tick();
    ASSERT_TRUE(r.agent->hasPath() || r.agent->pathPending());
    EXPECT_LE(HorizontalDistance(r.agent->destination(), centre.transform().position()), 3.01f);
  }
  EXPECT_FLOAT_EQ(r.agent->speed, r.ai->baseSpeed);
  s.RunFor(3);
  EXPECT_LT(HorizontalDistance(r.Position(), centre.transform().position()), 5.0f);
}

TEST_F(PatrolStateTest, ADueRollPausesWithThePatrolIdleChanceAndSchedulesTheNextRoll) {
  Ready();
  Rival r = Guard({0, 0, 10});
  struct Case {
    bool enabled;
    float chance;
    State after;
    bool rolled;
  } cases[] = {{true, 1, State::Idle, true},
               {true, 0, State::Patrol, true},
               {false, 1, State::Patrol, false}};
  for (const Case& c : cases) {
    r.ai->patrolIdleEnabled = false;
    r.ai->patrolState().Enter();
    r.ai->patrolState().ScheduleNextIdleRoll();
    scene->RunFor(6.1);  // past any roll time (3 to 6 s), with no roll on the way
    r.ai->patrolIdleEnabled = c.enabled;
    r.ai->patrolIdleChance = c.chance;
    const float before = r.ai->patrolState().NextIdleRollAt();
    r.ai->patrolState().Tick();
    EXPECT_EQ(r.ai->state, c.after) << c.enabled << " " << c.chance;
    EXPECT_EQ(r.ai->patrolState().NextIdleRollAt() != before, c.rolled) << c.enabled;
    if (c.rolled) {
      EXPECT_GE(r.ai->patrolState().NextIdleRollAt(), Now() + 3);
    }
  }
}

}  // namespace
}  // namespace dz::test
