/*
 * Checks whom a weapon's trigger volume hits, how often and with which values, first with the
 * player swinging and then with a rival striking the player. Arm hangs a weapon on a
 * CharacterWeapons set, and Target places a body whose Dummy keeps each hit, so a test runs frames
 * and then reads the list. Both sync the physics transforms before returning, so the colliders are
 * in place for the next frame.
 */
#include "player/weapon_damage_handler.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/physics/physics_world.h"
#include "player/character_weapons.h"
#include "player/player_scene.h"

namespace dz {
namespace {

using test::PlayerScene;

// A character that only records the hits it takes.
struct Dummy : Component, HitReceiver {
  struct Hit {
    int damage;
    Vec3 origin;
    float forceScale;
  };
  std::vector<Hit> hits;
  void ApplyHit(int damage, Vec3 hitOrigin, float forceScale) override {
    hits.push_back({damage, hitOrigin, forceScale});
  }
};

class WeaponDamageTest : public PlayerScene {
 protected:
  // A weapon volume in front of the character's chest, reaching 1.6 units ahead.
  WeaponDamageHandler& Arm(CharacterWeapons& set) {
    GameObject& weapon = engine.CreateObject("Bat", &set.transform());
    weapon.transform().set_localPosition({0, 1, 1});
    auto& volume = weapon.AddComponent<BoxCollider>();
    volume.isTrigger = true;
    // The depth of 1.2 around local z 1 covers 0.4 to 1.6, and the width covers x -0.3 to 0.3.
    // Moving or resizing this box changes which targets are in reach.
    volume.size = {0.6f, 0.6f, 1.2f};
    auto& handler = weapon.AddComponent<WeaponDamageHandler>();
    engine.Service<PhysicsWorld>().SyncTransforms();  // a trigger from the start
    set.Weapons.push_back(Ref<GameObject>(weapon));
    set.EnableSelectedWeapon(static_cast<int>(set.Weapons.size()) - 1);
    return handler;
  }
  // A character whose body (a solid box) stands at `at`.
  Dummy& Target(Vec3 at, bool bodyIsTrigger = false) {
    GameObject& go = engine.CreateObject("Target");
    go.transform().set_position(at);
    auto& box = go.AddComponent<BoxCollider>();
    box.center = {0, 1, 0};
    box.size = {0.6f, 2, 0.6f};
    box.isTrigger = bodyIsTrigger;
    engine.Service<PhysicsWorld>().SyncTransforms();
    return go.AddComponent<Dummy>();
  }
};

TEST_F(WeaponDamageTest, AHeldAttackHitsEachCharacterInReachOncePerSwing) {
  ThirdPersonController& p = Player();
  WeaponDamageHandler& bat = Arm(*weapons);
  Dummy& target = Target({0, 0, 1.5f});
  // This box spans x 0.2 to 0.8 and z 0.9 to 1.5, which overlaps the volume, so being a trigger is
  // what must keep it from being hit.
  Dummy& probeOnly = Target({0.5f, 0, 1.2f}, /*bodyIsTrigger=*/true);
  Frames(10);
  EXPECT_TRUE(target.hits.empty()) << "no swing, no hit";

  input->PressButton("AttackBat");
  Frames(30);
  ASSERT_EQ(target.hits.size(), 1u);
  EXPECT_EQ(target.hits[0].damage, 10);
  EXPECT_EQ(target.hits[0].forceScale, 1);
  EXPECT_TRUE(Approximately(target.hits[0].origin, Position(), 1e-4f));
  EXPECT_TRUE(probeOnly.hits.empty()) << "trigger volumes are not bodies";
  EXPECT_FALSE(p.isStunned) << "the bat never hits its own wielder";

  input->ReleaseButton("AttackBat");
  Frames(2);
  // Changed after the first hit, so the second one shows that a new swing uses the current values.
  bat.damage = 25;
  bat.forceScale = 2;
  input->PressButton("AttackBat");
  Frames(5);
  ASSERT_EQ(target.hits.size(), 2u);
  EXPECT_EQ(target.hits[1].damage, 25);
  EXPECT_EQ(target.hits[1].forceScale, 2);
}

TEST_F(WeaponDamageTest, ARivalsOpenAttackWindowKnocksThePlayerAway) {
  ThirdPersonController& p = Player();
  GameObject& rival = engine.CreateObject("Rival");
  rival.transform().set_position({0, 0, -1.5f});
  auto& rivalWeapons = rival.AddComponent<CharacterWeapons>();
  Arm(rivalWeapons);
  Frames(5);
  EXPECT_FALSE(p.isStunned);
  // Read before the window opens, because the knock may already move the player in the frame that
  // stuns it.
  const float start = Position().z;

  rivalWeapons.EnableWeaponDamage(true);
  Frames(1);
  EXPECT_TRUE(p.isStunned);
  Frames(60);
  EXPECT_FALSE(p.isStunned);
  EXPECT_NEAR(Position().z - start, 3.3f, 0.01f) << "knocked 3.3 units away from the rival";
}

}  // namespace
}  // namespace dz
