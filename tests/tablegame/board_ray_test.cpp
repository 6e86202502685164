// Taps on the boards go through what stands between the camera and the table only when it is
// a trigger volume or part of the player: the camera looks over the seated player, whose bat
// is a trigger in the hand.
#include <gtest/gtest.h>

#include <functional>

#include "platform/physics/character_controller.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics_queries.h"
#include "tablegame/table_scene.h"

namespace dz::test {
namespace {

struct InTheWay {
  const char* name;
  bool partOfThePlayer;
  bool isTrigger;
  bool tileTakesTheTap;
};

struct TapPhase {
  const char* name;
  std::function<Plane&(TableScene&)> reach;  // gets there and gives the tile to tap
  bool (*taken)(const Plane&);
};

TEST(BoardRayTest, TriggersAndThePlayersOwnCollidersDoNotTakeATapOtherSolidsDo) {
  const InTheWay obstacles[] = {
      {"the bat in the player's hand (a trigger)", true, true, true},
      {"a solid part of the player's body", true, false, true},
      {"a trigger volume of the scene", false, true, true},
      {"a solid box that is not the player", false, false, false},
  };
  const TapPhase phases[] = {
      {"trap making",
       [](TableScene& s) -> Plane& {
         s.Sit(s.a());
         s.RunFor(3);
         return *s.a().playerBoardTiles.at(4);
       },
       [](const Plane& tile) { return tile.hasBomb; }},
      {"round",
       [](TableScene& s) -> Plane& {
         s.PlayToRound(s.a());
         s.RunUntilPlayerTurn();
         return *s.a().aiBoardTiles.at(4);
       },
       [](const Plane& tile) { return tile.isRevealed; }},
  };
  for (const TapPhase& phase : phases) {
    for (const InTheWay& obstacle : obstacles) {
      SCOPED_TRACE(std::string(phase.name) + ", " + obstacle.name);
      TableScene scene(true);
      Plane& tile = phase.reach(scene);
      const Vec3 eye = Camera::main()->transform().position();
      Transform* parent = obstacle.partOfThePlayer ? &scene.player().transform() : nullptr;
      GameObject& thing = scene.engine().CreateObject("InTheWay", parent);
      thing.transform().set_position(Lerp(eye, tile.transform().position(), 0.6f));
      BoxCollider& box = thing.AddComponent<BoxCollider>();
      box.size = {0.2f, 0.2f, 0.2f};
      box.isTrigger = obstacle.isTrigger;
      scene.RunFor(0.05);  // the next physics step places it

      scene.Tap(tile);
      EXPECT_EQ(phase.taken(tile), obstacle.tileTakesTheTap);
    }
  }
}

// The character's own capsule, which the camera behind the seated player looks through.
TEST(BoardRayTest, ThePlayersBodyBetweenTheCameraAndTheBoardDoesNotTakeATap) {
  TableScene scene;
  TableController& t = scene.a();
  scene.Sit(t);
  scene.RunFor(3);
  Plane& tile = *t.playerBoardTiles.at(4);
  const Vec3 eye = Camera::main()->transform().position();
  const CharacterController& body = *scene.player().GetComponent<CharacterController>();
  scene.player().transform().set_position(Lerp(eye, tile.transform().position(), 0.6f) - body.center);
  scene.RunFor(0.05);
  RaycastHit hit;
  const Vec3 screen = Camera::main()->WorldToScreenPoint(tile.transform().position());
  ASSERT_TRUE(Physics::Raycast(Camera::main()->ScreenPointToRay(screen), hit));
  ASSERT_EQ(hit.collider->gameObject().name(), "Player");  // the body is in the way

  scene.Tap(tile);
  EXPECT_TRUE(tile.hasBomb);
}

}  // namespace
}  // namespace dz::test
