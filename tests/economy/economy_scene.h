// A small gameplay level for the economy tests, built in code. Seen from above (y up, the
// ground's top at 0):
//
//   ground 80 x 80 m around the origin, with its navigation mesh built;
//   the road along z = -20 from x = -8 (start, the spawner) to x = 8 (the "EndTrigger" box);
//   the player's base around (-14, 0, 0) and a rival's base around (14, 0, 0): a row of
//   slots per floor (3 m apart, upper floors 3 m up), the collection point 8 m in front of
//   the row, the free lock stand, the floor unlock stand on a base of more than one floor,
//   and on the player's base the rewarded lock stand;
//   the player's probe and a rival's probe, parked far from everything until a test moves
//   them.
//
// Kinds (catalogue record, template and labels): Pip 100$ 10$/s (Common, Solo), Lirili 100$
// 5$/s (Common), Zorbo 250$ 25$/s (Common), Tralala 75$ 3$/s (Rare), Brr 1000$ 100$/s (Rare).
//
// The scene is built awake but not started: the first Step runs the Starts (the hub credits
// its 1000, the spawner asks for its label, the bases lock their doors).
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "economy/base_lock_trigger.h"
#include "economy/base_manager.h"
#include "economy/base_slot.h"
#include "economy/deduzizo_base_inventory.h"
#include "economy/deduzizo_collection_trigger.h"
#include "economy/deduzizo_controller.h"
#include "economy/deduzizo_spawner.h"
#include "economy/floor_unlock_stand.h"
#include "economy/game_manager.h"
#include "economy/pool_manager.h"
#include "hud/ui_handler.h"
#include "platform/render/burst_effect.h"
#include "platform/content/content.h"
#include "economy/detection_handler.h"
#include "support/game_world.h"

namespace dz::test {

inline float HorizontalDistance(Vec3 a, Vec3 b) { return Magnitude(Vec3{a.x - b.x, 0, a.z - b.z}); }

struct BaseLayout {
  std::string name;
  bool isPlayerBase = true;
  Vec3 origin;
  std::vector<int> slotsPerFloor;
  bool autoGenerate = false;
  bool replaceExisting = false;
};

struct EconomyOptions {
  std::vector<std::string> categories{"Common"};
  float spawnDelay = 2;
  BaseLayout home{"PlayerBase", true, {-14, 0, 0}, {2, 1}, true, false};
  BaseLayout rival{"RivalBase", false, {14, 0, 0}, {3}, false, false};
};

// The road without its timer: nothing spawns by itself, tests put DeduzIzos on the road.
inline EconomyOptions QuietRoad() {
  EconomyOptions o;
  o.spawnDelay = 1000;
  return o;
}

// One base of the scene and the parts the tests reach.
struct SceneBase {
  BaseManager* base = nullptr;
  std::vector<BaseSlot*> slots;  // floor by floor, in list order
  GameObject* collectionPoint = nullptr;
  GameObject* door = nullptr;
  WorldText* countdown = nullptr;
  BaseLockTrigger* freeStand = nullptr;
  BaseLockTrigger* rewardedStand = nullptr;  // the player's base only
  WorldText* rewardedLabel = nullptr;
  GameObject* advertStand = nullptr;  // the rewarded-advert stand, hidden while it is used
  FloorUnlockStand* unlockStand = nullptr;  // a base of more than one floor only

  Vec3 SlotPosition(int index) const { return slots.at(index)->transform().position(); }
};

// An interaction probe: a trigger sphere with a DetectionHandler and a hands point.
struct Probe {
  GameObject* object = nullptr;
  DetectionHandler* handler = nullptr;
  Transform* hands = nullptr;
  Vec3 parking;
};

class EconomyScene {
 public:
  static constexpr double kFrame = 1.0 / 60;

  explicit EconomyScene(GameWorld& world, EconomyOptions options = {});
  ~EconomyScene();
  EconomyScene(const EconomyScene&) = delete;
  EconomyScene& operator=(const EconomyScene&) = delete;

  Engine& engine() { return world_.engine(); }

  // --- Driving ---
  void Step(int frames = 1) { engine().RunFrames(frames, kFrame); }
  void RunFor(double seconds) { engine().RunFor(seconds, kFrame); }
  // Steps frames until done() holds or maxSeconds have passed; true when it held.
  template <class F>
  bool RunUntil(F done, double maxSeconds = 30) {
    for (double t = 0; t < maxSeconds; t += kFrame) {
      if (done()) return true;
      Step();
    }
    return done();
  }
  // Runs until the spawner has its current templates.
  void WaitForLoad();
  // Puts the probe at `to` and steps until a physics step has run its trigger events.
  void Move(Probe& probe, Vec3 to);
  void Park(Probe& probe) { Move(probe, probe.parking); }
  // A HUD button press: false when the button is hidden.
  static bool Press(Button* button) { return button && button->Click(); }
  static bool Shown(Button* button) { return button && button->gameObject().activeSelf(); }

  // --- Setting up ---
  // A DeduzIzo of that kind starting its walk on the road, as a spawn makes one.
  DeduzIzoController& SpawnOnRoad(const std::string& kind);
  // A DeduzIzo of that kind put straight into the slot, as an arrival at the collection
  // point puts it.
  DeduzIzoController& PlaceInSlot(SceneBase& base, int slot, const std::string& kind);
  void SetCash(int cash) { hub->set_PlayerCash(cash); }
  int Cash() const { return hub->PlayerCash(); }
  // The HUD notice, while it shows; empty otherwise.
  std::string Notice() const;

  // --- The scene ---
  ContentLibrary library;
  std::map<std::string, GameObject*> templates;
  GameManager* hub = nullptr;
  UI_Handler* hud = nullptr;
  Button* buy = nullptr;
  Button* pick = nullptr;
  Button* place = nullptr;
  Button* sell = nullptr;
  Button* steal = nullptr;
  Button* unlockFloor = nullptr;  // the player's floor unlock stand offers it
  GameObject* banner = nullptr;
  Text* notice = nullptr;
  GameObject* lock = nullptr;  // the HUD's base lock: its ring and its time
  Image* lockFill = nullptr;
  Text* lockTime = nullptr;
  BurstEffect* puff = nullptr;  // the HUD's world puff for the player's actions
  DeduzIzoSpawner* spawner = nullptr;
  PoolManager* pool = nullptr;
  Transform* roadStart = nullptr;
  Transform* roadEnd = nullptr;
  DeduzIzoBaseInventory* inventory = nullptr;
  SceneBase home;
  SceneBase rival;
  Probe player;
  Probe rivalProbe;

 private:
  void AddCatalogue();
  void AddHud();
  void AddRoad(const EconomyOptions& options);
  SceneBase AddBase(const BaseLayout& layout, bool withRewardedStand);
  Probe AddProbe(const char* name, const char* tag, bool isPlayer, BaseManager& home, Vec3 parking);

  GameWorld& world_;
};

// The tests' common fixture: a world and the scene in it, rebuilt on demand.
class EconomyTest : public ::testing::Test {
 protected:
  // Builds the scene and runs until the spawner has its templates (two frames: the Starts,
  // then the label's delivery). A scene built before is ended first by a restart.
  EconomyScene& Build(EconomyOptions options = {}) {
    if (scene) return Restart(std::move(options));
    scene.emplace(world, std::move(options));
    scene->Step();
    scene->WaitForLoad();
    return *scene;
  }
  // A new run of the game on the same preferences and data folder.
  EconomyScene& Restart(EconomyOptions options = {}) {
    scene.reset();
    world.Restart();
    return Build(std::move(options));
  }

  GameWorld world;
  std::optional<EconomyScene> scene;
};

}  // namespace dz::test
