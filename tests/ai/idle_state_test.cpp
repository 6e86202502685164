// Idle: the pause stops the agent for its duration (a hundredth of a second at least), then
// the rival walks on patrol and decides at once.
#include "ai/idle_state.h"

#include <gtest/gtest.h>

#include "ai/ai_player.h"
#include "ai/rival_scene.h"

namespace dz::test {
namespace {

using State = AI_Player::State;
using IdleStateTest = RivalTest;

TEST_F(IdleStateTest, EnteringStopsTheAgentAndDropsTheChaseSpeedForTheDuration) {
  Ready();
  Rival r = Guard({0, 0, 10});
  struct Case {
    float duration, expected;
  } cases[] = {{1.5f, 1.5f}, {0, 0.01f}, {-3, 0.01f}};
  for (const Case& c : cases) {
    r.ai->patrolState().Enter();
    r.ai->SetChaseSpeed(true);
    r.agent->SetDestination(r.Position() + Vec3{5, 0, 0});
    r.ai->idleState().Enter(c.duration);
    EXPECT_EQ(r.ai->state, State::Idle) << c.duration;
    EXPECT_TRUE(r.agent->isStopped) << c.duration;
    EXPECT_FALSE(r.agent->hasPath()) << c.duration;
    EXPECT_FLOAT_EQ(r.agent->speed, r.ai->baseSpeed) << c.duration;
    EXPECT_NEAR(r.ai->idleState().EndsAt(), Now() + c.expected, 1e-4f) << c.duration;
  }
}

TEST_F(IdleStateTest, AtItsEndTheRivalPatrolsDecidesAtOnceAndRollsItsNextPause) {
  EconomyScene& s = Ready();
  Rival r = Guard({0, 0, 10});
  r.ai->idleState().Enter(0.5f);
  r.ai->nextThink = 1e9f;
  s.RunFor(0.3);
  EXPECT_EQ(r.ai->state, State::Idle);  // not over yet
  s.RunFor(0.3);
  r.ai->idleState().Tick();
  EXPECT_EQ(r.ai->state, State::Patrol);
  EXPECT_FALSE(r.agent->isStopped);
  EXPECT_EQ(r.ai->nextThink, 0);
  const float roll = r.ai->patrolState().NextIdleRollAt() - Now();
  EXPECT_GE(roll, 3.0f);
  EXPECT_LE(roll, 6.0f);
}

}  // namespace
}  // namespace dz::test
