#include "flow/locked_detector.h"

#include <gtest/gtest.h>

#include "economy/base_manager.h"
#include "economy/game_manager.h"
#include "flow/menu_test_scene.h"
#include "flow/rewarded_test_ads.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics_world.h"
#include "support/game_world.h"

namespace dz {
namespace {

// The zone offers the respawn button while the player stands in it and its base's door is
// locked, checked on every physics step; leaving hides it.
TEST(LockedDetectorTest, ShowsTheRespawnButtonOnlyWhileThePlayerIsShutIn) {
  test::GameWorld world;
  Engine& engine = world.engine();
  GameObject& button = engine.CreateObject("RespawnButton");
  button.SetActive(false);
  GameManager& hub = engine.CreateObject("GameManager").AddComponent<GameManager>();
  hub.RespawnButton = Ref<GameObject>(button);
  GameObject& base = engine.CreateObject("Base");
  BaseManager& manager = base.AddComponent<BaseManager>();
  GameObject& zone = engine.CreateObject("Zone", &base.transform());
  auto& volume = zone.AddComponent<BoxCollider>();
  volume.isTrigger = true;
  volume.size = {4, 2, 4};
  volume.center = {0, 1, 0};
  zone.AddComponent<LockedDetector>();
  GameObject& player = engine.CreateObject("Player");
  player.set_tag("Player");
  player.transform().set_position({10, 0, 0});
  player.AddComponent<CharacterController>();
  engine.Service<PhysicsWorld>().SyncTransforms();
  world.RunFor(0.1);

  const struct {
    const char* what;
    Vec3 at;
    bool locked;
    bool shown;
  } steps[] = {
      {"outside, locked", {10, 0, 0}, true, false},
      {"inside, unlocked", {0, 0, 0}, false, false},
      {"inside, door locks", {0, 0, 0}, true, true},
      {"leaves", {10, 0, 0}, true, false},
      {"back in, locked", {0, 0, 0}, true, true},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    manager.isLocked = s.locked;
    player.transform().set_position(s.at);
    world.RunFor(0.2);
    EXPECT_EQ(button.activeSelf(), s.shown);
  }
}

// In the shipped gameplay scene the zone fills the player's base: a player inside when the
// door locks is offered the respawn, and the watched video puts them at the respawn point.
TEST(LockedDetectorTest, APlayerShutInTheShippedBaseRespawnsOutside) {
  test::InstantRewards rewards;
  test::ShippedGame game{"GamePlay"};
  game.RunFor(0.1);
  auto& home = game.Get<BaseManager>("PlayerBase");
  GameObject& player = game.Object("Player");
  EXPECT_FALSE(game.IsShown("Canvas/RespawnButton"));  // starts outside the base

  home.UnlockNow();
  const Vec3 inside = game.Object("PlayerBase").transform().position() + Vec3{0, 0.1f, 0};
  player.transform().set_position(inside);
  game.RunFor(0.2);
  EXPECT_FALSE(game.IsShown("Canvas/RespawnButton")) << "the open door lets the player out";

  home.LockBaseDoor();
  game.RunFor(0.2);
  ASSERT_TRUE(game.IsShown("Canvas/RespawnButton"));
  ASSERT_TRUE(game.Click("Canvas/RespawnButton"));
  EXPECT_EQ(rewards.last, "player_respawn");
  game.RunFor(1.2);
  const Vec3 at = player.transform().position();
  const Vec3 point = game.Object("RespawnPoint").transform().position();
  EXPECT_NEAR(at.x, point.x, 0.3f);
  EXPECT_NEAR(at.z, point.z, 0.3f);
  EXPECT_FALSE(game.IsShown("Canvas/RespawnButton"));
}

}  // namespace
}  // namespace dz
