// Shared set-up for the physics tests: an engine, helpers that place colliders, and a
// component that writes every trigger hook it receives into one journal.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/core/transform.h"

namespace dz::test {

// Lines read "<object>.<Enter|Stay|Exit>(<other object>)".
class TriggerJournal : public Component {
 public:
  static std::vector<std::string>& Lines() {
    static std::vector<std::string> lines;
    return lines;
  }
  void OnTriggerEnter(Collider& other) override { Note("Enter", other); }
  void OnTriggerStay(Collider& other) override { Note("Stay", other); }
  void OnTriggerExit(Collider& other) override { Note("Exit", other); }

 private:
  void Note(const char* what, Collider& other) {
    Lines().push_back(name() + "." + what + "(" + other.name() + ")");
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  static constexpr double kStep = 0.02;  // one frame of exactly one physics step

  void SetUp() override { TriggerJournal::Lines().clear(); }
  std::vector<std::string>& journal() { return TriggerJournal::Lines(); }
  PhysicsWorld& world() { return engine.Service<PhysicsWorld>(); }

  GameObject& Object(const std::string& name, Vec3 position, bool withJournal = true) {
    GameObject& go = engine.CreateObject(name);
    go.transform().set_position(position);
    if (withJournal) go.AddComponent<TriggerJournal>();
    return go;
  }
  BoxCollider& Box(const std::string& name, Vec3 position, Vec3 size, bool trigger = false,
                   bool withJournal = true) {
    GameObject& go = Object(name, position, withJournal);
    auto& box = go.AddComponent<BoxCollider>();
    box.size = size;
    box.isTrigger = trigger;
    world().SyncTransforms();  // fields set after registration apply at the next sync
    return box;
  }
  SphereCollider& Sphere(const std::string& name, Vec3 position, float radius, bool trigger = false,
                         bool withJournal = true) {
    GameObject& go = Object(name, position, withJournal);
    auto& sphere = go.AddComponent<SphereCollider>();
    sphere.radius = radius;
    sphere.isTrigger = trigger;
    world().SyncTransforms();
    return sphere;
  }
  // A flat floor of level geometry, its top at y = 0.
  MeshCollider& Floor(float edge = 40) {
    GameObject& go = engine.CreateObject("Floor");
    auto& mesh = go.AddComponent<MeshCollider>();
    mesh.SetFlatGround(edge);
    return mesh;
  }
  void StepFrames(int frames) {
    for (int i = 0; i < frames; ++i) engine.Step(kStep);
  }

  Engine engine;
};

}  // namespace dz::test
