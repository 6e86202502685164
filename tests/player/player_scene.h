// A small scene for the player tests: flat ground, a main camera, scripted input, and a
// player character (capsule body with its feet at the object's origin, animator,
// controller). Frames are 0.02 s, so each frame runs exactly one physics step.
#pragma once

#include <gtest/gtest.h>

#include "platform/animation/animator.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/colliders.h"
#include "platform/foundation/random.h"
#include "player/third_person_controller.h"

namespace dz::test {

class PlayerScene : public ::testing::Test {
 protected:
  static constexpr double kFrame = 0.02;
  static constexpr float kRestHeight = 0.08f;  // the body's skin above the ground

  PlayerScene() {
    Random::InitState(11);
    engine.CreateObject("Ground").AddComponent<MeshCollider>().SetFlatGround(400);
    GameObject& cam = engine.CreateObject("Main Camera");
    cam.set_tag("MainCamera");
    camera = &cam.AddComponent<Camera>();
    input = &engine.Service<InputService>().EmplaceSource<ScriptedInputSource>();
  }

  // The player standing at `feet`, settled on the ground for a few frames; `complete` adds
  // an animator and an (empty) weapon set.
  ThirdPersonController& Player(Vec3 feet = {}, bool complete = true) {
    GameObject& go = engine.CreateObject("Player");
    go.transform().set_position(feet + Vec3{0, kRestHeight, 0});
    body = &go.AddComponent<CharacterController>();
    body->center = {0, 1, 0};
    if (complete) {
      animator = &go.AddComponent<Animator>();
      weapons = &go.AddComponent<CharacterWeapons>();
      weapons->Isplayer = true;
    }
    player = &go.AddComponent<ThirdPersonController>();
    Frames(5);
    return *player;
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) engine.Step(kFrame);
  }
  void Seconds(double seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5)); }

  Vec3 Position() const { return player->transform().position(); }
  static Vec3 Flat(Vec3 v) { return {v.x, 0, v.z}; }

  Engine engine;
  Camera* camera = nullptr;
  ScriptedInputSource* input = nullptr;
  CharacterController* body = nullptr;
  Animator* animator = nullptr;
  CharacterWeapons* weapons = nullptr;
  ThirdPersonController* player = nullptr;
};

}  // namespace dz::test
