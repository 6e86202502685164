// Colliders and bodies as scene files and Instantiate see them.
#include <gtest/gtest.h>

#include "platform/content/content.h"
#include "platform/foundation/log.h"
#include "platform/physics/physics_fixture.h"

namespace dz {
namespace {

using nlohmann::json;
using test::PhysicsTest;

// Loads an empty scene before each test, since the builder reports success without creating
// anything. The base SetUp goes first, and the build list and the builder must be set before the
// load that uses them.
class ColliderContentTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    engine.scenes().SetBuildList({"Test"});
    engine.scenes().SetBuilder([](Engine&, const std::string&) { return true; });
    engine.scenes().LoadImmediately("Test");
  }
  ContentLibrary library{engine};
};

TEST_F(ColliderContentTest, SceneFilesSetColliderAndBodyFields) {
  const json scene = json::parse(R"({"objects": [
    {"name": "Level", "layer": 4, "components": [
      {"type": "MeshCollider", "boxes": [{"center": [0, -0.5, 0], "size": [20, 1, 20]}]}]},
    {"name": "Slot", "position": [3, 0.5, 0], "components": [
      {"type": "BoxCollider", "isTrigger": true, "size": [1, 1, 1]}]},
    {"name": "Crate", "position": [0, 3, 0], "components": [
      {"type": "SphereCollider", "radius": 0.25},
      {"type": "Rigidbody", "mass": 3, "drag": 0.5}]},
    {"name": "Pillar", "position": [-3, 1, 0], "components": [
      {"type": "CapsuleCollider", "radius": 0.3, "height": 2, "direction": "Y"}]},
    {"name": "Player", "position": [0, 1.08, 3], "components": [
      {"type": "CharacterController", "height": 1.8, "radius": 0.4, "center": [0, -0.1, 0], "stepOffset": 0.25}]}
  ]})");
  ASSERT_TRUE(library.BuildScene(scene, "test.json"));
  EXPECT_EQ(library.errorCount(), 0);
  // One each for the level's box, the slot, the crate, the pillar and the character controller.
  // Only the crate has a body.
  EXPECT_EQ(world().ColliderCount(), 5);
  EXPECT_EQ(world().BodyCount(), 1);
  auto* controller = engine.FindObjectOfType<CharacterController>();
  ASSERT_NE(controller, nullptr);
  EXPECT_FLOAT_EQ(controller->stepOffset, 0.25f);
  // At unit scale the shape keeps the height from the file.
  EXPECT_FLOAT_EQ(controller->Shape({1, 1, 1}).height, 1.8f);

  RaycastHit hit;
  // Layer 4 in the file is the one named Ground, so the mask lets the ray find the level. It
  // starts 5 m above the box's top, which is at -0.5 + 0.5 = 0.
  ASSERT_TRUE(
      Physics::Raycast(Ray{{5, 5, 5}, {0, -1, 0}}, hit, 100, LayerMask::GetMask({"Ground"})));
  EXPECT_EQ(hit.gameObject()->name(), "Level");
  EXPECT_NEAR(hit.distance, 5, 2e-3f);
  ASSERT_TRUE(Physics::Raycast(Ray{{-6, 1, 0}, {1, 0, 0}}, hit));
  EXPECT_EQ(hit.gameObject()->name(), "Pillar");
  // The pillar's near side is at -3 - 0.3 = -3.3, which is 2.7 m from the start at x = -6.
  EXPECT_NEAR(hit.distance, 2.7f, 2e-3f);

  StepFrames(100);  // the crate falls onto the level's box
  // A sphere at rest has its centre one radius above the floor.
  EXPECT_NEAR(engine.Find("Crate")->transform().position().y, 0.25f, 0.05f);
}

TEST_F(ColliderContentTest, ABadMeshIsLeftOutWithOneError) {
  LogCapture log;
  GameObject& go = engine.CreateObject("Broken");
  auto& mesh = go.AddComponent<MeshCollider>();
  EXPECT_FALSE(mesh.IsRegistered());  // no triangles yet: waits without a word
  // Index 7 points past the three vertices, so the mesh is refused and the collider stays out of
  // the world.
  mesh.SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 7});
  EXPECT_FALSE(mesh.IsRegistered());
  EXPECT_EQ(log.Count("MeshCollider on 'Broken'"), 1);
  // A valid mesh registers the collider at once, so an earlier failure is not final.
  mesh.SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2});
  EXPECT_TRUE(mesh.IsRegistered());
  StepFrames(2);
  // Neither the good mesh nor the steps after it repeat the error.
  EXPECT_EQ(log.Count("MeshCollider on 'Broken'"), 1);
}

TEST_F(ColliderContentTest, InstantiateClonesCollidersThatRegisterAtTheirNewPlace) {
  GameObject& original = engine.CreateTemplateObject("Coin");
  auto& box = original.AddComponent<BoxCollider>();
  // Set on the template before cloning, because the copy is expected to carry these values.
  box.size = {2, 2, 2};
  box.isTrigger = true;
  EXPECT_FALSE(box.IsRegistered());  // templates never wake
  GameObject* copy = Instantiate(original, Vec3{10, 0, 0}, Quat::identity());
  ASSERT_NE(copy, nullptr);
  auto* cloned = copy->GetComponent<BoxCollider>();
  ASSERT_TRUE(cloned->IsRegistered());
  EXPECT_TRUE(cloned->isTrigger);
  RaycastHit hit;
  // The ray hits the clone although it is a trigger, and without a physics step in between. Its
  // top is at y = 1, so the distance from y = 5 is 4.
  ASSERT_TRUE(Physics::Raycast(Ray{{10, 5, 0}, {0, -1, 0}}, hit));
  EXPECT_EQ(hit.collider, cloned);
  EXPECT_NEAR(hit.distance, 4, 2e-3f);
}

}  // namespace
}  // namespace dz
