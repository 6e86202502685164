// AttackSwing: the swing's wind-up, damage window, recovery and cooldown; a hit stopping it;
// and the chase of a thief that has stopped stealing, which ends with the swing.
#include "ai/attack_swing.h"

#include <gtest/gtest.h>

#include "ai/ai_player.h"
#include "ai/rival_scene.h"

namespace dz::test {
namespace {

using State = AI_Player::State;

class AttackSwingTest : public RivalTest {
 protected:
  CharacterWeapons& WeaponsOf(const Rival& r) {
    return *r.object->GetComponent<CharacterWeapons>();
  }
  static float AttackBlend(const Rival& r) { return r.ai->animator->GetFloat("Blend_Attack_ID"); }
};

TEST_F(AttackSwingTest, WindsUpStrikesRecoversAndThenWaitsOutTheCooldown) {
  EconomyScene& s = Ready();
  Rival r = Guard({0, 0, 10});
  CharacterWeapons& weapons = WeaponsOf(r);
  AttackSwing& swing = r.ai->swing();
  ASSERT_TRUE(swing.IsReady(Now()));
  swing.Start();
  EXPECT_TRUE(r.ai->isAttacking);
  EXPECT_TRUE(r.ai->animator->GetBool("Attack"));
  EXPECT_EQ(AttackBlend(r), 1);
  EXPECT_FALSE(weapons.IsDealingDamage());  // the wind-up
  EXPECT_FALSE(swing.IsReady(Now()));

  s.RunFor(0.3);  // inside the damage window (0.25 s to 0.85 s)
  EXPECT_TRUE(weapons.IsDealingDamage());
  r.ai->SetWeaponDamage(false);  // nothing else closes the window early
  EXPECT_TRUE(weapons.IsDealingDamage());

  s.RunFor(0.6);
  EXPECT_FALSE(weapons.IsDealingDamage());
  EXPECT_TRUE(r.ai->isAttacking);  // the recovery

  ASSERT_TRUE(s.RunUntil([&] { return !r.ai->isAttacking; }, 1));
  EXPECT_FALSE(r.ai->animator->GetBool("Attack"));
  EXPECT_EQ(AttackBlend(r), 0);
  EXPECT_FALSE(swing.IsReady(Now()));
  s.RunFor(1.1);
  EXPECT_FALSE(swing.IsReady(Now()));
  s.RunFor(0.15);
  EXPECT_TRUE(swing.IsReady(Now()));
  EXPECT_EQ(weapons.swingCount(), 1);
}

TEST_F(AttackSwingTest, AnInterruptedSwingPutsTheWeaponAwayAndNeverStrikes) {
  EconomyScene& s = Ready();
  for (double after : {0.1, 0.4}) {  // in the wind-up, in the damage window
    Rival r = Guard({0, 0, 10});
    CharacterWeapons& weapons = WeaponsOf(r);
    r.ai->swing().Start();
    s.RunFor(after);
    r.ai->swing().Interrupt();
    EXPECT_FALSE(r.ai->isAttacking) << after;
    EXPECT_FALSE(weapons.IsDealingDamage()) << after;
    EXPECT_FALSE(r.ai->animator->GetBool("Attack")) << after;
    const int swings = weapons.swingCount();
    s.RunFor(1.5);
    EXPECT_FALSE(weapons.IsDealingDamage()) << after;
    EXPECT_EQ(weapons.swingCount(), swings) << after;
    EXPECT_TRUE(r.ai->swing().IsReady(Now())) << after;  // no cooldown without a strike's end
    r.object->SetActive(false);
  }
}

TEST_F(AttackSwingTest, TheChaseOfAThiefThatStoppedStealingEndsWithTheSwing) {
  EconomyScene& s = Ready();
  for (bool stillStealing : {true, false}) {
    Rival r = Guard({10, 0, 10});
    r.ai->patrolIdleEnabled = false;
    GameObject& thief = s.engine().CreateObject("Thief");
    thief.transform().set_position(r.Position() + Vec3{1.6f, 0, 0});
    auto& hands = thief.AddComponent<DetectionHandler>();
    hands.IsStealing = true;
    s.rival.base->TriggerStealEvent(&thief.transform(), 30);
    ASSERT_EQ(r.ai->state, State::ChaseAttack);
    ASSERT_TRUE(s.RunUntil([&] { return r.ai->isAttacking; }, 1));
    hands.IsStealing = stillStealing;
    ASSERT_TRUE(s.RunUntil([&] { return !r.ai->isAttacking; }, 2));
    EXPECT_EQ(r.ai->state == State::ChaseAttack, stillStealing) << stillStealing;
    EXPECT_EQ(r.ai->player.get() != nullptr, stillStealing) << stillStealing;
    r.object->SetActive(false);
    thief.SetActive(false);
  }
}

}  // namespace
}  // namespace dz::test
