// The rival's fights: the player scan, the theft alarm and its forced chase, stunned
// targets, and the reaction to hits.
#include <gtest/gtest.h>

#include "ai/ai_player.h"
#include "ai/rival_scene.h"

namespace dz::test {
namespace {

using State = AI_Player::State;

using AIPlayerCombatTest = RivalTest;

TEST_F(AIPlayerCombatTest, ScanChasesAReachablePlayerWithinTheAggroDistanceOnly) {
  Ready();
  Rival r = Guard({0, 0, 20});
  ThirdPersonController& intruder = AddPlayer({0, 0, 40});
  // The two distances straddle the limit of 10. The state is put back to Patrol in each pass
  // because the first one leaves the rival chasing.
  for (auto [distance, chases] : {std::pair{9.9f, true}, std::pair{10.1f, false}}) {
    r.ai->aggroStartDistance = 10;
    r.ai->state = State::Patrol;
    Place(intruder.gameObject(), r.Position() + Vec3{distance, 0, 0});
    r.ai->ScanForPlayer();
    EXPECT_EQ(r.ai->state == State::ChaseAttack, chases) << distance;
    EXPECT_EQ(r.ai->prevState, State::Patrol);
  }
  // A stunned player is not picked.
  r.ai->state = State::Patrol;
  // At 3 m the player is well within reach, so only the stun can keep the scan from picking it.
  Place(intruder.gameObject(), r.Position() + Vec3{3, 0, 0});
  intruder.isStunned = true;
  r.ai->ScanForPlayer();
  EXPECT_EQ(r.ai->state, State::Patrol);
}

TEST_F(AIPlayerCombatTest, AggroDistanceBeyondTheScanRadiusIsClampedAtCreation) {
  Ready();
  Engine& e = scene->engine();
  GameObject& go = e.CreateObject("Rival");
  // The object is inactive while the component is added, so the 20 is already in the field when
  // switching it on runs the clamp.
  go.SetActive(false);
  auto& ai = go.AddComponent<AI_Player>();
  ai.aggroStartDistance = 20;
  go.SetActive(true);
  EXPECT_EQ(ai.aggroStartDistance, 15);
}

// Each case raises a 5 s alarm and looks twice: at 4.5 s, inside the window, and at 6 s, past it.
// Inside it the distance does not matter. Afterwards only a thief still marked as stealing is
// chased on, while the other is given up as too far away.
TEST_F(AIPlayerCombatTest, AlarmForcesTheChaseBeyondTheLoseDistanceForItsWindow) {
  EconomyScene& s = Ready();
  struct Case {
    bool stealing;
    State after6s;
  } cases[] = {{false, State::Patrol}, {true, State::ChaseAttack}};
  for (const Case& c : cases) {
    Rival r = Guard({-30, 0, 30});
    // Without idle pauses, a rival that gives up is found in Patrol at the 6 s check.
    r.ai->patrolIdleEnabled = false;
    GameObject& thief = s.engine().CreateObject("Thief");
    thief.transform().set_position({35, 0, -35});  // 92 m away, far past 22
    auto& hands = thief.AddComponent<DetectionHandler>();
    hands.IsStealing = c.stealing;
    hands.HasPicked = c.stealing;
    s.rival.base->TriggerStealEvent(&thief.transform(), 5);
    ASSERT_EQ(r.ai->state, State::ChaseAttack);
    s.RunFor(4.5);
    EXPECT_EQ(r.ai->state, State::ChaseAttack) << c.stealing;
    s.RunFor(1.5);
    EXPECT_EQ(r.ai->state, c.after6s) << c.stealing;
    // Both go out of play, so the first case's guard and thief cannot take part in the second.
    r.object->SetActive(false);
    thief.SetActive(false);
  }
}

TEST_F(AIPlayerCombatTest, AlarmReachesOnlyTheRobbedBasesRivalsAndSkipsAStunnedThief) {
  EconomyScene& s = Ready();
  Rival guard = Guard({10, 0, 10});
  // This rival belongs to the player's base, so an alarm raised by the rival base must pass it by
  // although it stands about as near the intruder.
  Rival other = Guard({-10, 0, 10}, s.home.base);
  ThirdPersonController& intruder = AddPlayer({0, 0, 14});
  intruder.isStunned = true;
  s.rival.base->TriggerStealEvent(&intruder.transform(), 5);
  EXPECT_NE(guard.ai->state, State::ChaseAttack);  // stunned: ignored

  intruder.isStunned = false;
  s.rival.base->TriggerStealEvent(&intruder.transform(), 5);
  EXPECT_EQ(guard.ai->state, State::ChaseAttack);
  EXPECT_EQ(guard.ai->player.get(), &intruder.transform());
  EXPECT_NE(other.ai->state, State::ChaseAttack);

  // A chase ends as soon as its target is stunned.
  intruder.isStunned = true;
  // One frame is enough, as the chase looks at its target's stun while it runs. It also lets go of
  // the player reference.
  s.Step();
  EXPECT_NE(guard.ai->state, State::ChaseAttack);
  EXPECT_EQ(guard.ai->player.get(), nullptr);
}

TEST_F(AIPlayerCombatTest, ChasingRivalSwingsAndItsWeaponStunsThePlayer) {
  EconomyScene& s = Ready();
  Rival r = Guard({0, 0, 10});
  // A weapon volume in front of the rival, as the character template's bat.
  GameObject& bat = s.engine().CreateObject("Bat", &r.object->transform());
  // The box is 1.4 long and centred 1.2 ahead, so it covers 0.5 to 1.9 m in front of the rival.
  // The player starts 3 m away, and the rival has to close in before the bat can touch.
  bat.transform().set_localPosition({0, 1, 1.2f});
  auto& box = bat.AddComponent<BoxCollider>();
  box.isTrigger = true;
  box.size = {0.3f, 0.3f, 1.4f};
  bat.AddComponent<WeaponDamageHandler>();
  auto* weapons = r.object->GetComponent<CharacterWeapons>();
  weapons->Weapons = {Ref<GameObject>(&bat)};
  s.Step();
  ThirdPersonController& intruder = AddPlayer(r.Position() + Vec3{0, 0, 3});
  r.ai->ScanForPlayer();
  ASSERT_EQ(r.ai->state, State::ChaseAttack);
  EXPECT_TRUE(s.RunUntil([&] { return intruder.isStunned; }, 3));
  // Read in the very frame the stun is first seen. Running on before this check could let the
  // damage window close.
  EXPECT_TRUE(weapons->IsDealingDamage());  // struck inside the damage window
  ASSERT_TRUE(s.RunUntil([&] { return !r.ai->isAttacking; }, 2));
  EXPECT_FALSE(weapons->IsDealingDamage());
  // The stun ends the chase, so no second swing follows the one that struck.
  EXPECT_EQ(weapons->swingCount(), 1);
}

TEST_F(AIPlayerCombatTest, HitKnocksTheRivalBackThenItReturnsToWhatItWasDoing) {
  EconomyScene& s = Ready();
  Rival r = Guard({0, 0, 10});
  r.ai->state = State::Patrol;
  const Vec3 before = r.Position();
  // The hit comes from 1 m on the negative x side, so the rival is pushed towards positive x.
  r.ai->ApplyHit(10, before + Vec3{-1, 0, 0}, 1);  // force 3 + 0.2 x 10 = 5: a 2 m slide
  EXPECT_EQ(r.ai->state, State::HitReact);
  EXPECT_EQ(r.ai->prevState, State::Patrol);
  EXPECT_TRUE(r.ai->animator->GetBool("IsHit"));
  s.RunFor(0.3);
  EXPECT_NEAR(r.Position().x - before.x, 2.0f, 0.3f);
  // With the 0.3 s already run, the whole reaction has to be over within 1.5 s.
  ASSERT_TRUE(s.RunUntil([&] { return r.ai->state != State::HitReact; }, 1.2));
  EXPECT_EQ(r.ai->state, State::Patrol);
  EXPECT_FALSE(r.ai->animator->GetBool("IsHit"));
}

TEST_F(AIPlayerCombatTest, SwitchedOffDuringAHitOrASwingItComesBackReady) {
  Ready();
  Rival r = Guard({0, 0, 10});
  r.ai->state = State::Patrol;
  r.ai->ApplyHit(10, r.Position() + Vec3{-1, 0, 0}, 1);
  // Switching off cuts the reaction short before it can restore the earlier state itself. Unless
  // the state were reset, the rival would come back stuck in HitReact.
  r.object->SetActive(false);
  r.object->SetActive(true);
  EXPECT_EQ(r.ai->state, State::Idle);
  EXPECT_FALSE(r.ai->isAttacking);
  // Reaching Patrol shows that the rival is acting again, not merely that its fields were reset.
  EXPECT_TRUE(RunUntilState(r, State::Patrol, 3));
}

TEST_F(AIPlayerCombatTest, HitDuringAHitReactionEndsIdle) {
  EconomyScene& s = Ready();
  Rival r = Guard({0, 0, 10});
  r.ai->state = State::Patrol;
  r.ai->ApplyHit(10, r.Position() + Vec3{-1, 0, 0}, 1);
  s.RunFor(0.2);
  // Only 0.2 s in, the rival is still in HitReact, so that is what the second hit saves as the
  // state to return to. Going back to it would never end the reaction, so the rival falls back to
  // Idle and the earlier Patrol is forgotten.
  r.ai->ApplyHit(10, r.Position() + Vec3{-1, 0, 0}, 1);
  EXPECT_EQ(r.ai->prevState, State::HitReact);
  ASSERT_TRUE(s.RunUntil([&] { return r.ai->state != State::HitReact; }, 1.5));
  EXPECT_EQ(r.ai->state, State::Idle);
}

}  // namespace
}  // namespace dz::test
