// Rivals in the economy tests' small level (tests/economy/economy_scene.h): a rival is a
// navigation agent with a wallet, a weapon set and a probe (a trigger sphere with its hands
// point) on a child object, as the game's character template builds one. A stand-in player
// (tagged "Player" on the player layer, with a controller whose stun the tests set) can be
// added for the scans and chases.
#pragma once

#include "ai/ai_player.h"
#include "ai/ai_wallet.h"
#include "economy/slot_trigger.h"
#include "economy/economy_scene.h"
#include "platform/foundation/random.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics_queries.h"
#include "platform/core/time.h"
#include "player/third_person_controller.h"

namespace dz::test {

struct Rival {
  GameObject* object = nullptr;
  AI_Player* ai = nullptr;
  AIWallet* wallet = nullptr;
  NavMeshAgent* agent = nullptr;
  DetectionHandler* probe = nullptr;
  Transform* hands = nullptr;

  Vec3 Position() const { return object->transform().position(); }
};

class RivalTest : public EconomyTest {
 protected:
  static constexpr float kProbeRadius = 0.9f;

  RivalTest() { Random::InitState(7); }

  // A roaming DeduzIzo of that kind standing at `at` (its walk stopped).
  DeduzIzoController& RoamingAt(const std::string& kind, Vec3 at) {
    DeduzIzoController& d = scene->SpawnOnRoad(kind);
    d.StopMovement();
    Place(d.gameObject(), at);
    return d;
  }

  // The level with both doors open; `settle` seconds first let the saved list take changes
  // (it starts saving 3 s after the scene starts).
  EconomyScene& Ready(double settle = 0) {
    EconomyScene& s = Build(QuietRoad());
    if (settle > 0) s.RunFor(settle);
    s.home.base->UnlockNow();
    s.rival.base->UnlockNow();
    return s;
  }

  // A rival of `home` standing at `at`, created now (its Awake runs at once).
  Rival AddRival(BaseManager& home, Vec3 at, const char* name = "Rival") {
    Engine& e = scene->engine();
    Rival r;
    r.object = &e.CreateObject(name);
    r.object->SetActive(false);
    r.object->set_layer(2);
    r.object->transform().set_position(at);
    r.agent = &r.object->AddComponent<NavMeshAgent>();
    r.wallet = &r.object->AddComponent<AIWallet>();
    r.object->AddComponent<Animator>();
    GameObject& sensor = e.CreateObject("Sensor", &r.object->transform());
    auto& sphere = sensor.AddComponent<SphereCollider>();
    sphere.isTrigger = true;
    sphere.radius = kProbeRadius;
    r.hands = &e.CreateObject("Hands", &sensor.transform()).transform();
    r.hands->set_localPosition({0, 1, 0.5f});
    r.probe = &sensor.AddComponent<DetectionHandler>();
    r.probe->baseManager = &home;
    r.probe->PlayerHands = r.hands;
    r.object->AddComponent<CharacterWeapons>();
    r.ai = &r.object->AddComponent<AI_Player>();
    r.ai->myBase = &home;
    r.ai->deduzizoMask = LayerMask::Everything();  // the test level's DeduzIzos sit on layer 0
    r.object->SetActive(true);
    return r;
  }

  // A rival that only patrols: no buying, stealing or door checks of its own; on the mesh.
  Rival Guard(Vec3 at, BaseManager* home = nullptr) {
    Rival r = AddRival(home ? *home : *scene->rival.base, at);
    r.ai->enableStealing = false;
    r.ai->nextDoorCheckAt = 1e9f;
    r.wallet->money = 0;
    scene->Step(2);  // on the mesh
    return r;
  }

  // A stand-in player: a capsule body on the player layer with a controller that stays still
  // (switched off: the level has no solid ground); hits still stun it.
  ThirdPersonController& AddPlayer(Vec3 at) {
    GameObject& go = scene->engine().CreateObject("Intruder");
    go.set_tag("Player");
    go.set_layer(1);
    go.transform().set_position(at);
    go.AddComponent<CharacterController>().center = {0, 1, 0};
    auto& controller = go.AddComponent<ThirdPersonController>();
    controller.set_enabled(false);
    Physics::SyncTransforms();
    return controller;
  }

  static void Place(GameObject& go, Vec3 at) {
    go.transform().set_position(at);
    Physics::SyncTransforms();
  }

  // Steps until the rival is in that state; false when maxSeconds pass first.
  bool RunUntilState(const Rival& r, AI_Player::State wanted, double maxSeconds) {
    return scene->RunUntil([&] { return r.ai->state == wanted; }, maxSeconds);
  }
  float Now() const { return Time::time(); }
};

}  // namespace dz::test
