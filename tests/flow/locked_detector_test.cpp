#include "flow/locked_detector.h"

#include <gtest/gtest.h>

#include "economy/base_manager.h"
#include "economy/game_manager.h"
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

}  // namespace
}  // namespace dz
