// HitReact: what a hit stops, the knockback's length, the stun, and what the rival goes back
// to afterwards.
#include "ai/hit_react_state.h"

#include <gtest/gtest.h>

#include "ai/ai_player.h"
#include "ai/rival_scene.h"

namespace dz::test {
namespace {

using State = AI_Player::State;
using HitReactStateTest = RivalTest;

TEST_F(HitReactStateTest, AHitStopsTheAgentAndTheSwingAndShowsTheHitPose) {
  EconomyScene& s = Ready();
  Rival r = Guard({0, 0, 10});
  r.ai->patrolState().Enter();
  r.agent->isStopped = false;
  r.agent->SetDestination(r.Position() + Vec3{6, 0, 0});
  r.ai->swing().Start();
  s.RunFor(0.3);  // the swing's damage window is open
  r.ai->ApplyHit(10, r.Position() + Vec3{-1, 0, 0}, 1);
  EXPECT_EQ(r.ai->state, State::HitReact);
  EXPECT_TRUE(r.agent->isStopped);
  EXPECT_FALSE(r.agent->hasPath());
  EXPECT_FALSE(r.ai->isAttacking);
  EXPECT_FALSE(r.object->GetComponent<CharacterWeapons>()->IsDealingDamage());
  EXPECT_TRUE(r.ai->animator->GetBool("IsHit"));
}

TEST_F(HitReactStateTest, TheSlideGrowsWithDamageAndForceAndAwayFromTheBlow) {
  EconomyScene& s = Ready();
  struct Case {
    int damage;
    float forceScale;
    float slide;  // 0.4 x max(scale, 0.01) x (3 + 0.2 x max(damage, 0))
  } cases[] = {{10, 1, 2.0f}, {0, 1, 1.2f}, {-5, 1, 1.2f}, {10, 2, 4.0f}, {10, 0, 0.02f}};
  for (const Case& c : cases) {
    Rival r = Guard({0, 0, 10});
    const Vec3 before = r.Position();
    r.ai->ApplyHit(c.damage, before + Vec3{0, 0, 1}, c.forceScale);  // from the north
    s.RunFor(0.3);
    EXPECT_NEAR(before.z - r.Position().z, c.slide, 0.05f) << c.damage << " " << c.forceScale;
    EXPECT_NEAR(r.Position().x, before.x, 0.05f) << c.damage;
    r.object->SetActive(false);
  }
}

TEST_F(HitReactStateTest, TheStunLastsWithinItsRangeAfterTheSlide) {
  EconomyScene& s = Ready();
  Rival r = Guard({0, 0, 10});
  r.ai->patrolState().Enter();
  const float hitAt = Now();
  r.ai->ApplyHit(10, r.Position() + Vec3{-1, 0, 0}, 1);
  ASSERT_TRUE(s.RunUntil([&] { return r.ai->state != State::HitReact; }, 2));
  const float stun = r.ai->hitReactState().RecoversAt() - hitAt - 0.15f;  // after the slide
  EXPECT_GE(stun, 0.5f - 0.02f);
  EXPECT_LE(stun, 0.9f + 0.02f);
  EXPECT_GE(Now(), r.ai->hitReactState().RecoversAt());
}

TEST_F(HitReactStateTest, AfterTheStunTheRivalGoesBackToWhatCanBePickedUpAgain) {
  EconomyScene& s = Ready();
  struct Case {
    State before;
    State after;
    bool newPause;  // a fresh idle pause, which stops the agent
  } cases[] = {{State::Idle, State::Idle, false},
               {State::Patrol, State::Patrol, false},
               {State::GoingToBuy, State::Idle, true},  // its DeduzIzo is gone
               {State::InspectDoor, State::InspectDoor, false},
               {State::Steal, State::Steal, false},
               {State::ChaseAttack, State::ChaseAttack, false}};
  for (const Case& c : cases) {
    Rival r = Guard({0, 0, 10});
    ThirdPersonController& intruder = AddPlayer(r.Position() + Vec3{4, 0, 0});
    if (c.before == State::ChaseAttack) {
      r.ai->chaseState().Enter(intruder.transform(), &intruder);
    } else {
      r.ai->state = c.before;
    }
    r.ai->ApplyHit(10, r.Position() + Vec3{-1, 0, 0}, 1);
    ASSERT_TRUE(s.RunUntil([&] { return r.ai->state != State::HitReact; }, 2));
    EXPECT_EQ(r.ai->state, c.after) << StateName(c.before);
    EXPECT_EQ(r.agent->isStopped, c.newPause) << StateName(c.before);
    EXPECT_EQ(r.ai->nextThink, 0) << StateName(c.before);
    const bool chasing = c.after == State::ChaseAttack;
    EXPECT_FLOAT_EQ(r.agent->speed, r.ai->baseSpeed * (chasing ? r.ai->chaseSpeedMultiplier : 1))
        << StateName(c.before);
    r.object->SetActive(false);
    intruder.gameObject().SetActive(false);
  }
}

}  // namespace
}  // namespace dz::test
