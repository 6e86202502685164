/*
 * Checks three scene behaviours: a label that turns about the vertical axis, a sign that looks at
 * or away from a target, and a component that swaps one material slot at random. The fixture
 * supplies a tagged camera; the billboard is given no reference to it, while the sign gets it
 * through a field. Tests change the scene, let frames run and compare the result.
 */
#include "economy/label_facing.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/core/engine.h"
#include "platform/foundation/log.h"
#include "platform/foundation/random.h"

namespace dz {
namespace {

class LabelFacingTest : public ::testing::Test {
 protected:
  LabelFacingTest() {
    GameObject& cam = engine.CreateObject("Camera");
    cam.set_tag("MainCamera");
    cam.AddComponent<Camera>();
    camera = &cam.transform();
  }
  Engine engine;
  Transform* camera = nullptr;
};

TEST_F(LabelFacingTest, BillboardTurnsItsFaceToTheCameraAndStaysUpright) {
  GameObject& label = engine.CreateObject("Label");
  label.AddComponent<BillboardText_YAxisOnly>();
  label.transform().set_position({0, 1, 0});
  camera->set_position({3, 10, 4});  // above and to the side: only the ground offset counts
  engine.Step(1.0 / 60);
  // The ground offset to the camera is (3, 0, 4) with length 5, so its direction is (0.6, 0, 0.8).
  // Forward is the opposite of that, pointing away from the camera.
  EXPECT_TRUE(Approximately(label.transform().forward(), Vec3{-0.6f, 0, -0.8f}, 1e-5f));
  EXPECT_TRUE(Approximately(label.transform().up(), Vec3::up(), 1e-5f));

  const Quat before = label.transform().rotation();
  camera->set_position({0.01f, 5, 0.01f});  // straight above: no direction to turn to
  engine.Step(1.0 / 60);
  // Compared exactly, because the rotation has to be left alone, not recomputed to something
  // close.
  EXPECT_TRUE(IsExactlyEqual(label.transform().rotation(), before));
}

TEST_F(LabelFacingTest, FacePlayerLooksTowardTheTargetOrAwayWhenInverted) {
  GameObject& sign = engine.CreateObject("Sign");
  auto& face = sign.AddComponent<FacePlayer>();
  face.MainCamera = camera;
  // The camera is 2 higher than the sign, yet the expected forward has no tilt.
  camera->set_position({0, 2, 5});
  engine.Step(1.0 / 60);
  EXPECT_TRUE(Approximately(sign.transform().forward(), Vec3::forward(), 1e-5f));
  face.invert = true;
  engine.Step(1.0 / 60);
  EXPECT_TRUE(Approximately(sign.transform().forward(), Vec3::back(), 1e-5f));
}

TEST_F(LabelFacingTest, RandomMaterialFillsTheFourthSlotOnly) {
  Random::InitState(3);
  GameObject& body = engine.CreateObject("Body");
  auto& renderer = body.AddComponent<MeshRenderer>();
  renderer.materials = {{"skin"}, {"eyes"}, {"hat"}, {"shirt"}};
  const std::vector<Material> choices = {{"red", Color::red()}, {"blue", Color::blue()}};
  auto& changer = body.AddComponent<RandomMaterialChanger>();  // finds the renderer itself
  changer.materials = choices;
  changer.useInterval = true;
  changer.interval = 0.5f;
  // The fixed seed makes the picks repeatable, and 40 rounds of one interval each leave room for
  // both choices to turn up.
  std::set<std::string> seen;
  for (int i = 0; i < 40; ++i) {
    engine.RunFor(0.5);
    seen.insert(renderer.materials[3].name);
  }
  EXPECT_EQ(seen, (std::set<std::string>{"red", "blue"}));
  EXPECT_EQ(renderer.materials[0].name, "skin");
  EXPECT_EQ(renderer.materials[2].name, "hat");

  // With two slots there is no index 3. The call warns and leaves the list at its size instead of
  // growing it.
  renderer.materials.resize(2);
  LogCapture log;
  changer.ChangeMaterial();
  EXPECT_EQ(renderer.materials.size(), 2u);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "needs 4"));
  changer.materials.clear();
  changer.ChangeMaterial();  // nothing to pick: nothing happens
}

}  // namespace
}  // namespace dz
