/*
 * Builds small scenes in an Engine, collects them into a SceneDrawList and checks what comes out:
 * meshes, labels, outlines, shadow casters and the cull count. Most tests share the fixture's
 * engine, tagged camera and list, adding shapes first and reading the list after Collect. A
 * Collect replaces the previous results, so a changed scene shows only after collecting again, and
 * draws must then be fetched anew. The detail test builds an engine per case instead, and the last
 * test frames one subtree through CollectModel rather than the scene's camera.
 */
#include "platform/desktop/render/scene_draw_list.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/animation/animator.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/render/outline.h"
#include "platform/render/renderer.h"
#include "platform/ui/world_text.h"

namespace dz::desktop {
namespace {

// Sending the zero point through the matrix leaves only its translation, which is where the
// object's pivot lands in the world.
Vec3 Origin(const Mat4& m) { return m.MultiplyPoint3x4(Vec3::zero()); }

// A camera 5 m behind the origin looking along +Z.
class SceneDrawListTest : public ::testing::Test {
 protected:
  SceneDrawListTest() {
    // Collect looks for this tag: without it there is no view and it returns false.
    camera.set_tag("MainCamera");
    camera.transform().set_position({0, 1, -5});
    camera.AddComponent<Camera>();
  }
  MeshRenderer& AddShape(const char* name, Vec3 position, Transform* parent = nullptr) {
    GameObject& go = engine.CreateObject(name, parent);
    // Set after parenting, so the position is relative to the parent, or to the world when there
    // is none.
    go.transform().set_localPosition(position);
    return go.AddComponent<MeshRenderer>();
  }
  bool Collect(double seconds = 0) { return list.Collect(engine, 4.0f / 3.0f, seconds); }

  Engine engine;
  // Declared after `engine`, since members are initialised in declaration order and this one is
  // created from it.
  GameObject& camera = engine.CreateObject("Main Camera");
  SceneDrawList list;
};

TEST_F(SceneDrawListTest, WorldMatricesFollowTheHierarchyAndNormalsStayOutward) {
  GameObject& parent = engine.CreateObject("Parent");
  parent.transform().set_position({1, 0, 2});
  parent.transform().set_eulerAngles({0, 90, 0});
  parent.transform().set_localScale({2, 2, 2});
  MeshRenderer& child = AddShape("Child", {0.5f, 0, 0}, &parent.transform());
  child.size = {1, 2, 3};
  child.materials = {{"Skin", Color::red()}, {"Belly", Color::green()}};
  ASSERT_TRUE(Collect());
  ASSERT_EQ(list.meshes().size(), 1u);
  const MeshDraw& d = list.meshes()[0];
  // The renderer's size stays out of the model matrix, which equals the transform's own; the size
  // travels separately in `stretch`.
  EXPECT_TRUE(Approximately(d.model, child.transform().localToWorldMatrix(), 1e-5f));
  EXPECT_EQ(d.stretch.scale, (Vec3{1, 2, 3}));
  // Slots by part; the parts past the last slot take slot 0.
  EXPECT_EQ(d.colors[1], Color::green());
  EXPECT_EQ(d.colors[3], Color::red());
  EXPECT_FALSE(d.mirrored);

  // A mirrored object: its winding flips and its normals still point out.
  parent.transform().set_eulerAngles({0, 0, 0});
  // One negative axis makes the determinant negative (-1 * 1 * 1 = -1), which is what reverses the
  // winding.
  parent.transform().set_localScale({-1, 1, 1});
  ASSERT_TRUE(Collect());
  // Fetched again because the second Collect refilled the list; `d` belongs to the earlier
  // contents.
  const MeshDraw& m = list.meshes()[0];
  EXPECT_TRUE(m.mirrored);
  // The unit +X face ends up on the world's -X side, so its normal must point to -X.
  EXPECT_LT(m.normalMatrix[0], 0);
}

TEST_F(SceneDrawListTest, APoseMovesItsAnimatorsSubtreeOnly) {
  GameObject& model = engine.CreateObject("Model");
  Animator& animator = model.AddComponent<Animator>();
  AddShape("Body", {0, 1, 0}, &model.transform());
  AddShape("Bystander", {2, 1, 0});
  animator.SetBool("IsJump", true);
  ASSERT_TRUE(Collect());
  ASSERT_EQ(list.meshes().size(), 2u);
  // The jump pose lifts the body by 0.3, from 1 to 1.3, while the shape outside the animator's
  // subtree keeps its height.
  EXPECT_NEAR(Origin(list.meshes()[0].model).y, 1.3f, 1e-5f);
  EXPECT_NEAR(Origin(list.meshes()[1].model).y, 1.0f, 1e-5f);

  // IsJump is still set here, so the drop back to 1.0 comes from the disabled animator alone.
  animator.set_enabled(false);
  ASSERT_TRUE(Collect());
  EXPECT_NEAR(Origin(list.meshes()[0].model).y, 1.0f, 1e-5f);
}

TEST_F(SceneDrawListTest, AShownOutlineMarksTheObjectsUnderIt) {
  GameObject& model = engine.CreateObject("Model");
  Outline& outline = model.AddComponent<Outline>();
  outline.OutlineColor = Color::red();
  GameObject& body = engine.CreateObject("Body", &model.transform());
  AddShape("Eye", {0, 1, 0}, &body.transform());
  AddShape("Bystander", {2, 1, 0});
  ASSERT_TRUE(Collect());
  ASSERT_EQ(list.outlines().size(), 1u);
  EXPECT_EQ(list.outlines()[0].color, Color::red());
  // A mesh holds an index into outlines(), or -1 for none. The eye sits two levels below the
  // outline, so the mark reaches deeper than direct children.
  EXPECT_EQ(list.meshes()[0].outline, 0);
  EXPECT_EQ(list.meshes()[1].outline, -1);

  outline.set_enabled(false);
  ASSERT_TRUE(Collect());
  EXPECT_TRUE(list.outlines().empty());
  EXPECT_EQ(list.meshes()[0].outline, -1);
}

TEST_F(SceneDrawListTest, LeavesOutWhatCannotShow) {
  AddShape("Front", {0, 1, 0});
  AddShape("Behind", {0, 1, -8});
  AddShape("FarLeft", {-100, 1, 0});
  AddShape("Disabled", {0, 1, 0}).set_enabled(false);
  AddShape("Inactive", {0, 1, 0}).gameObject().SetActive(false);
  GameObject& label = engine.CreateObject("Label");
  label.AddComponent<WorldText>().text = "hello";
  engine.CreateObject("Empty").AddComponent<WorldText>();
  ASSERT_TRUE(Collect());
  EXPECT_EQ(list.meshes().size(), 1u);
  // Only Behind (3 m behind the camera) and FarLeft (100 m aside, 5 m ahead) count as culled. The
  // disabled and inactive shapes are left out without being counted.
  EXPECT_EQ(list.culled(), 2);
  ASSERT_EQ(list.labels().size(), 1u);
  // Facing the camera straight on: the text's x runs along the camera's right.
  EXPECT_TRUE(Approximately(Normalized(list.labels()[0].right), Vec3::right(), 1e-3f));

  // A failed Collect must also empty the lists, or the previous frame's mesh and label would
  // remain.
  camera.set_tag("Untagged");
  EXPECT_FALSE(Collect());
  EXPECT_TRUE(list.meshes().empty());
  EXPECT_TRUE(list.labels().empty());
}

TEST_F(SceneDrawListTest, AShapeIsDrawnCoarserTheSmallerItLooksFromTheCamera) {
  struct Case {
    const char* name;
    Vec3 position;
    Vec3 size;
    int detail;
  };
  // The camera stands at z = -5, so the distances are 5, 45 and 155 m. Size over distance is about
  // 0.2 for the near ball, 0.022 across the street and 0.006 far away, while 12 m at 155 m gives
  // 0.077 and keeps full detail. The pole is only 0.2 m wide, so its height must count, not its
  // width.
  const Case cases[] = {
      {"a ball near", {0, 1, 0}, {1, 1, 1}, 0},
      {"a ball across the street", {0, 1, 40}, {1, 1, 1}, 1},
      {"a ball far down the road", {0, 1, 150}, {1, 1, 1}, kCoarsestSmoothDetail},
      {"a tower far down the road", {0, 1, 150}, {2, 12, 2}, 0},
      {"a tall thin pole as tall as a tower", {0, 1, 150}, {0.2f, 12, 0.2f}, 0},
  };
  for (const Case& c : cases) {
    Engine scene;
    GameObject& eye = scene.CreateObject("Main Camera");
    eye.set_tag("MainCamera");
    eye.transform().set_position({0, 1, -5});
    eye.AddComponent<Camera>();
    GameObject& go = scene.CreateObject(c.name);
    go.transform().set_localPosition(c.position);
    MeshRenderer& r = go.AddComponent<MeshRenderer>();
    r.shape = PrimitiveShape::Capsule;
    r.size = c.size;
    SceneDrawList drawn;
    ASSERT_TRUE(drawn.Collect(scene, 4.0f / 3.0f, 0));
    ASSERT_EQ(drawn.meshes().size(), 1u) << c.name;
    EXPECT_EQ(drawn.meshes()[0].detail, c.detail) << c.name;
  }
}

// A draw is one paint when every part would be painted as part 0: its parts need not be told
// apart (the box and the plane then draw their faces uncut). Names do not paint.
TEST_F(SceneDrawListTest, ADrawIsOnePaintWhenEveryPartTakesTheFirstSlotsColourAndSurface) {
  // Both share the first slot's red, so only roughness or emission can make these cases differ.
  Material rough{"Rough", Color::red()};
  rough.roughness = 0.2f;
  Material glowing{"Glowing", Color::red()};
  glowing.emissive = Color::red();
  const struct {
    const char* name;
    std::vector<Material> materials;
    bool isOnePaint;
  } cases[] = {
      {"no slots (plain white)", {}, true},
      {"one slot", {{"Skin", Color::red()}}, true},
      {"slots alike but for their names", {{"A", Color::red()}, {"B", Color::red()}}, true},
      {"a second colour", {{"A", Color::red()}, {"B", Color::white()}}, false},
      {"the accent's colour only", {{"A", Color::red()}, {"A", Color::red()}, {"A", Color::red()},
                                    {"Accent", Color::blue()}}, false},
      {"a rougher rim", {{"A", Color::red()}, rough}, false},
      {"a glowing rim", {{"A", Color::red()}, glowing}, false},
  };
  MeshRenderer& box = AddShape("Box", {0, 1, 0});
  for (const auto& c : cases) {
    box.materials = c.materials;
    ASSERT_TRUE(Collect());
    ASSERT_EQ(list.meshes().size(), 1u);
    EXPECT_EQ(list.meshes()[0].isOnePaint, c.isOnePaint) << c.name;
  }
}

struct CasterCase {
  const char* name;
  Vec3 position;
  Vec3 size;
  bool isCaster;  // kept in shadowCasters(), out of view
};

TEST_F(SceneDrawListTest, WhatStandsNearTheShadowsSquareCastsIntoItFromOutOfView) {
  // Must precede Collect, which picks the casters using this reach.
  list.SetShadowReach(10);
  const CasterCase cases[] = {
      {"TallBehind", {0, 1, -8}, {1, 3, 1}, true},      // behind the camera, by the square
      {"FlatBehind", {0, 0, -8}, {4, 0.1f, 4}, false},  // a floor: casts nothing to speak of
      {"TallFarAway", {300, 1, 0}, {1, 3, 1}, false},   // beyond the square's reach
  };
  for (const CasterCase& c : cases) AddShape(c.name, c.position).size = c.size;
  AddShape("Seen", {0, 1, 0}).size = {1, 3, 1};
  ASSERT_TRUE(Collect());
  ASSERT_EQ(list.meshes().size(), 1u);
  EXPECT_TRUE(list.meshes()[0].castsShadow);
  int casters = 0;
  for (const CasterCase& c : cases) {
    for (const MeshDraw& d : list.shadowCasters()) {
      // Draws carry no name, so a caster is recognised by its position. Seen matches no case and
      // is not counted.
      if (Approximately(Origin(d.model), c.position)) {
        EXPECT_TRUE(c.isCaster) << c.name;
        ++casters;
      }
    }
  }
  // The loop only rejects wrong casters; this count proves that TallBehind was really kept.
  EXPECT_EQ(casters, 1);
  EXPECT_EQ(list.culled(), 3);  // the casters are still out of view
}

TEST_F(SceneDrawListTest, AModelAloneIsFramedWholeWithoutTheRest) {
  GameObject& model = engine.CreateObject("Model");
  model.transform().set_position({20, 0, 30});
  AddShape("Body", {0, 1, 0}, &model.transform()).size = {1, 2, 1};
  AddShape("Arm", {0.8f, 1.2f, 0}, &model.transform()).size = {0.3f, 1, 0.3f};
  AddShape("Bystander", {0, 1, 0});
  ASSERT_TRUE(list.CollectModel(engine, model.transform(), {0, 0, 1}, 1, 0));
  ASSERT_EQ(list.meshes().size(), 2u);
  EXPECT_TRUE(list.labels().empty());
  // Every corner of the model's parts lies inside the view, and the model fills a fair share.
  const Mat4& vp = list.view().viewProjection;
  // Body spans x 19.5 to 20.5, y 0 to 2 and z 29.5 to 30.5. Arm reaches x = 20 + 0.8 + 0.15 =
  // 20.95 and z = 30.15, so the second corner tests the side where it sticks out.
  for (Vec3 corner : {Vec3{19.5f, 0, 29.5f}, Vec3{20.95f, 2, 30.15f}, Vec3{19.5f, 2, 30.5f}}) {
    const Vec3 ndc = vp.MultiplyPoint(corner);
    EXPECT_LE(std::abs(ndc.x), 1.0f);
    EXPECT_LE(std::abs(ndc.y), 1.0f);
    EXPECT_LE(std::abs(ndc.z), 1.0f);
  }
  // The view is 2 units high in these coordinates, so the 2 m body must fill over 30% of it.
  EXPECT_GT(vp.MultiplyPoint({20, 2, 30}).y - vp.MultiplyPoint({20, 0, 30}).y, 0.6f);

  // With no mesh under it there is nothing to frame, and the call reports false.
  GameObject& empty = engine.CreateObject("Empty");
  EXPECT_FALSE(list.CollectModel(engine, empty.transform(), {0, 0, 1}, 1, 0));
}

}  // namespace
}  // namespace dz::desktop
