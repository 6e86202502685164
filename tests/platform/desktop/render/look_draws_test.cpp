/*
 * Runs small scenes through SceneDrawList::Collect and inspects the mesh draws that come out for
 * creature looks, character looks and plain renderers. The list is kept between calls: it
 * remembers smooth meshes and how each look has moved, so tests step through frames by calling
 * Collect with rising times, and a change to an object shows in the next Collect. The fixture
 * supplies the engine, the camera and helpers that reduce the draws to a count or a height.
 * Expected part counts come from building the same rig directly, not from fixed numbers.
 */
#include "platform/desktop/render/look_draws.h"

#include <gtest/gtest.h>

#include "platform/animation/animator.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/desktop/render/scene_draw_list.h"
#include "platform/render/character_look.h"
#include "platform/render/creature_look.h"
#include "platform/render/renderer.h"

namespace dz::desktop {
namespace {

const int kIsMove = Animator::StringToHash("IsMove");
const int kIsAttack = Animator::StringToHash("IsAttack2");

// A camera 6 m behind the origin looking along +Z, and the looks in front of it.
class LookDrawsTest : public ::testing::Test {
 protected:
  LookDrawsTest() {
    camera.set_tag("MainCamera");
    camera.transform().set_position({0, 1, -6});
    camera.AddComponent<Camera>();
  }
  // The position is local, so under a parent it is an offset from that parent.
  GameObject& AddCreature(const char* name, Vec3 position, Transform* parent = nullptr) {
    GameObject& go = engine.CreateObject(name, parent);
    go.transform().set_localPosition(position);
    go.AddComponent<Animator>();
    go.AddComponent<CreatureLook>();
    return go;
  }
  bool Collect(double seconds) { return list.Collect(engine, 4.0f / 3.0f, seconds); }
  // A negative smoothMesh marks a draw that uses no smooth mesh; the comparison adds 1 or 0 per
  // draw.
  int SmoothDraws() const {
    int n = 0;
    for (const MeshDraw& d : list.meshes()) n += d.smoothMesh >= 0;
    return n;
  }
  // Measures the origin of each draw's model matrix, not its vertices, so it follows how parts are
  // moved but does not give the true top of the shape.
  float HighestPart() const {
    float top = -1e9f;
    for (const MeshDraw& d : list.meshes()) top = std::max(top, d.model.MultiplyPoint3x4(Vec3::zero()).y);
    return top;
  }

  Engine engine;
  // Initialised through engine, so it must stay declared after it.
  GameObject& camera = engine.CreateObject("Main Camera");
  SceneDrawList list;
};

TEST_F(LookDrawsTest, ALookIsDrawnAsItsPartsFromMeshesMadeOnceAndItsColourSourceIsNot) {
  GameObject& a = AddCreature("A", {-1, 0, 0});
  AddCreature("B", {1, 0, 0});
  GameObject& body = engine.CreateObject("Body", &a.transform());
  MeshRenderer& source = body.AddComponent<MeshRenderer>();
  source.materials = {{"Skin", Color::red()}, {"Belly", Color::green()}, {"Eyes", Color::white()},
                      {"Accent", Color::blue()}};
  // The look still reads this renderer's materials through colorsFrom while it is disabled.
  source.set_enabled(false);
  a.GetComponent<CreatureLook>()->colorsFrom = Ref<MeshRenderer>(&source);

  ASSERT_TRUE(Collect(0));
  // Both creatures keep the default shape, so a default look gives the part count for each. A was
  // made first: its draws fill indices 0 to parts - 1, and B's start at parts.
  const size_t parts = BuildCreatureRig(CreatureLook{}).parts.size();
  EXPECT_EQ(list.meshes().size(), 2 * parts);  // the colour source draws nothing itself
  EXPECT_EQ(SmoothDraws(), static_cast<int>(2 * parts));
  const int meshes = list.smoothMeshes().size();
  EXPECT_LE(meshes, static_cast<int>(parts) * kSmoothDetailLevels);  // the twins share every mesh
  // A's body takes the source's slot 0; B keeps its own colour.
  EXPECT_EQ(list.meshes()[0].colors[0], Color::red());
  EXPECT_EQ(list.meshes()[parts].colors[0], CreatureLook{}.color);

  for (int frame = 1; frame < 30; ++frame) ASSERT_TRUE(Collect(frame / 60.0));
  EXPECT_EQ(list.smoothMeshes().size(), meshes);  // nothing is made again per frame
}

// A look's shadow is its body's: its least parts (eyes, a nose) cast none, being inside the
// shadow of the head they sit on, and everything else casts.
TEST_F(LookDrawsTest, ALooksLeastPartsCastNoShadowAndTheRestDo) {
  const struct {
    const char* name;
    bool isCharacter;
  } cases[] = {{"character", true}, {"creature", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject& go = engine.CreateObject(c.name);
    go.AddComponent<Animator>();
    const LookRig rig = c.isCharacter ? BuildCharacterRig(go.AddComponent<CharacterLook>())
                                      : BuildCreatureRig(go.AddComponent<CreatureLook>());
    ASSERT_TRUE(Collect(0));
    ASSERT_EQ(list.meshes().size(), rig.parts.size());
    size_t silent = 0;
    float largest = 0;
    bool isLargestCasting = false;
    for (const MeshDraw& d : list.meshes()) {
      const float extent = list.smoothMeshes().extent(d.smoothMesh);
      if (!d.castsShadow) {
        ++silent;
        // A part without a shadow must be smaller than a tenth of the rig's height; for a rig 1.5
        // m high that is under 0.15 m.
        EXPECT_LT(extent, 0.1f * rig.height);
      }
      if (extent > largest) {
        largest = extent;
        isLargestCasting = d.castsShadow;
      }
    }
    EXPECT_TRUE(isLargestCasting);
    // At most a quarter of the parts may go without a shadow: with 12 parts, 3 pass and 4 fail.
    EXPECT_LE(4 * silent, rig.parts.size()) << "most parts cast";
    engine.Destroy(&go);
    // The next case expects the list to hold its own parts alone, so this look has to be gone
    // before then.
    engine.Step(0);
  }
}

TEST_F(LookDrawsTest, ALookMadeAfterAnotherIsGoneIsDrawnAsItself) {
  // Made and destroyed one after another, the looks may well share an address.
  for (CreatureBody body : {CreatureBody::Blob, CreatureBody::Pancake, CreatureBody::Star}) {
    GameObject& go = AddCreature("Kind", {0, 0, 0});
    CreatureLook& look = *go.GetComponent<CreatureLook>();
    look.body = body;
    // Only part counts are compared below, so a rig left over from the previous look is noticed
    // only if its count differs. The hat sets the middle look further apart from its neighbours.
    look.hat = body == CreatureBody::Pancake ? CreatureHat::TopHat : CreatureHat::None;
    ASSERT_TRUE(Collect(0));
    EXPECT_EQ(list.meshes().size(), BuildCreatureRig(look).parts.size());
    engine.Destroy(&go);
    engine.Step(1 / 60.0);
  }
}

TEST_F(LookDrawsTest, AWalkAdvancesWithTheDistanceCoveredNotTheTime) {
  GameObject& walker = AddCreature("Walker", {0, 0, 0});
  walker.GetComponent<CreatureLook>()->gait = CreatureGait::Hop;
  walker.GetComponent<Animator>()->SetBool(kIsMove, true);
  ASSERT_TRUE(Collect(0));
  // The height at distance zero is the baseline for both checks that follow.
  const float grounded = HighestPart();
  // Standing still with IsMove set: no hop.
  for (int frame = 1; frame <= 20; ++frame) ASSERT_TRUE(Collect(frame / 60.0));
  EXPECT_NEAR(HighestPart(), grounded, 1e-4f);
  // Half a stride further: at the top of a hop.
  walker.transform().set_position({0, 0, 0.5f * walker.GetComponent<CreatureLook>()->stride});
  // The half stride is covered within a single frame of 1/60 s, so a gait driven by the clock
  // would barely have moved on.
  ASSERT_TRUE(Collect(21 / 60.0));
  EXPECT_GT(HighestPart(), grounded + 0.1f);
}

TEST_F(LookDrawsTest, ACreaturePlacedInASlotCheersAndOneRestoredThereDoesNot) {
  GameObject& point = engine.CreateObject("PlacementPoint");
  // Already under the point at the first Collect, which is why it counts as restored and must not
  // cheer.
  GameObject& restored = AddCreature("Restored", {0, 0, 0}, &point.transform());
  ASSERT_TRUE(Collect(0));
  const float resting = HighestPart();
  for (int frame = 1; frame <= 40; ++frame) {
    ASSERT_TRUE(Collect(frame / 60.0));
    EXPECT_NEAR(HighestPart(), resting, 0.03f);  // only breathing
  }
  restored.transform().SetParent(nullptr, true);
  // This Collect, made while the creature has no parent, lets the list see it outside the slot.
  // Without it the two SetParent calls would cancel out before the next frame and there would be
  // no placement to notice.
  ASSERT_TRUE(Collect(41 / 60.0));
  restored.transform().SetParent(&point.transform(), true);
  float highest = 0;
  // Takes the peak over 59 frames, just under a second, because the cheer goes up and down and no
  // single frame is sure to catch its top.
  for (int frame = 42; frame <= 100; ++frame) {
    ASSERT_TRUE(Collect(frame / 60.0));
    highest = std::max(highest, HighestPart());
  }
  EXPECT_GT(highest, resting + 0.1f);
}

TEST_F(LookDrawsTest, ACharacterWearsTheShirtItsColourSourceIsPaintedWith) {
  GameObject& person = engine.CreateObject("Rival");
  person.AddComponent<Animator>();
  CharacterLook& look = person.AddComponent<CharacterLook>();
  GameObject& body = engine.CreateObject("Body", &person.transform());
  MeshRenderer& shirt = body.AddComponent<MeshRenderer>();
  shirt.materials = {{"Shirt", Color::white()}};
  shirt.set_enabled(false);
  look.shirtFrom = Ref<MeshRenderer>(&shirt);
  // Counts draws by their first colour slot alone; parts that carry the colour in another slot are
  // not counted.
  auto wears = [&](Color c) {
    int n = 0;
    for (const MeshDraw& d : list.meshes()) n += d.colors[0] == c;
    return n;
  };
  ASSERT_TRUE(Collect(0));
  const int sleevesAndTrunk = wears(Color::white());
  EXPECT_GE(sleevesAndTrunk, 3);
  shirt.materials[0].color = Color::green();  // painted after the look was first drawn
  ASSERT_TRUE(Collect(1 / 60.0));
  EXPECT_EQ(wears(Color::green()), sleevesAndTrunk);
  EXPECT_EQ(wears(Color::white()), 0);
}

TEST_F(LookDrawsTest, TheWeaponInHandSwingsWithTheArmWhileItsObjectStaysPut) {
  GameObject& person = engine.CreateObject("Person");
  Animator& animator = person.AddComponent<Animator>();
  person.AddComponent<CharacterLook>();
  GameObject& hands = engine.CreateObject("Hands", &person.transform());
  hands.transform().set_localPosition({0, 1.2f, 0.65f});
  GameObject& bat = engine.CreateObject("Bat", &hands.transform());
  bat.transform().set_localPosition({0.45f, 0, 0});
  bat.AddComponent<MeshRenderer>();
  // The look's own parts have smoothMesh at 0 or above, while the bat keeps the renderer's default
  // shape, so the first negative one is the bat.
  auto batDraw = [&]() -> Vec3 {
    for (const MeshDraw& d : list.meshes()) {
      if (d.smoothMesh < 0) return d.model.MultiplyPoint3x4(Vec3::zero());
    }
    ADD_FAILURE() << "no weapon drawn";
    return {};
  };
  ASSERT_TRUE(Collect(0));
  const Vec3 held = batDraw();
  EXPECT_TRUE(Approximately(held, bat.transform().position(), 1e-4f));

  animator.SetBool(kIsAttack, true);
  float widest = 0;
  // Covers 0.4 s and keeps the largest distance from the resting position, since a swing passes
  // back near its start.
  for (int frame = 1; frame <= 24; ++frame) {
    ASSERT_TRUE(Collect(frame / 60.0));
    widest = std::max(widest, Distance(batDraw(), held));
  }
  EXPECT_GT(widest, 0.3f);
  // The sum of the local offsets of Hands (0, 1.2, 0.65) and Bat (0.45, 0, 0), with the person at
  // the origin. The swing may change the draw's matrix but never this transform.
  EXPECT_EQ(bat.transform().position(), (Vec3{0.45f, 1.2f, 0.65f}));  // gameplay untouched
}

TEST_F(LookDrawsTest, ARendererOfASmoothShapeDrawsItsMeshAtItsSizeOnceMade) {
  auto add = [&](const char* name, Vec3 position, Vec3 size) -> MeshRenderer& {
    GameObject& go = engine.CreateObject(name);
    go.transform().set_localPosition(position);
    MeshRenderer& r = go.AddComponent<MeshRenderer>();
    r.shape = PrimitiveShape::Smooth;
    r.smooth.kind = SmoothShapeKind::RoundedBox;
    r.size = size;
    r.materials = {{"Paint", Color::red()}};
    return r;
  };
  // A and B match in shape and size and must share a mesh; Tall differs only in height. Three
  // draws therefore need two meshes, which gives the factor 2 in the last check.
  add("A", {-1, 0, 0}, {1, 0.5f, 1});
  add("B", {1, 0, 0}, {1, 0.5f, 1});
  add("Tall", {0, 0, 1}, {1, 2, 1});
  ASSERT_TRUE(Collect(0));
  ASSERT_EQ(list.meshes().size(), 3u);
  const MeshDraw& a = list.meshes()[0];
  EXPECT_GE(a.smoothMesh, 0);
  EXPECT_EQ(a.smoothMesh, list.meshes()[1].smoothMesh);
  EXPECT_NE(a.smoothMesh, list.meshes()[2].smoothMesh);  // rounded in metres: its own mesh
  EXPECT_EQ(a.stretch.scale, Vec3::one());
  EXPECT_EQ(a.colors[0], Color::red());
  EXPECT_EQ(list.smoothMeshes().size(), 2 * kSmoothDetailLevels);  // each at every level of detail
}

TEST_F(LookDrawsTest, AFarLookIsDrawnFromCoarserMeshesOfTheSameParts) {
  AddCreature("Near", {0, 0, 0});
  // With the camera at z = -6, the two creatures stand about 6 m and 66 m away.
  AddCreature("Far", {0, 0, 60});
  ASSERT_TRUE(Collect(0));
  // The near one's parts come first (looks are appended in the order they were made).
  const size_t parts = list.meshes().size() / 2;
  ASSERT_EQ(list.meshes().size(), 2 * parts);
  // Each starts at the opposite end of its range, so the checks below pass only if some near part
  // really reached level 0 and some far part the coarsest.
  int nearest = kCoarsestSmoothDetail, farthest = 0;
  for (size_t i = 0; i < parts; ++i) {
    const MeshDraw& nearPart = list.meshes()[i];
    const MeshDraw& farPart = list.meshes()[parts + i];
    EXPECT_EQ(nearPart.smoothMesh, farPart.smoothMesh);  // one description, kept once
    EXPECT_LE(nearPart.detail, farPart.detail);
    nearest = std::min(nearest, nearPart.detail);
    farthest = std::max(farthest, farPart.detail);
  }
  EXPECT_EQ(nearest, 0);
  EXPECT_EQ(farthest, kCoarsestSmoothDetail);
  const SmoothMeshCache& cache = list.smoothMeshes();
  const int mesh = list.meshes()[0].smoothMesh;
  // A shape's detail levels sit at consecutive cache indices starting from its smoothMesh, so
  // adding the level to that index selects the range to draw.
  EXPECT_LT(cache.range(mesh + kCoarsestSmoothDetail).count, cache.range(mesh).count);
}

TEST(DetailLevelTest, FinerWhileAPartSpansMoreOfItsDistance) {
  struct Case {
    float extent, distance;
    int level;
  };
  // The ratio of extent to distance decides: 0.3 m at 10 m and 3 m at 100 m are both 0.03 and give
  // level 1, while 0.3 m at 5 m is 0.06 and gives level 0. Distance zero must give the finest
  // level, and a huge distance must stop at the coarsest.
  const Case cases[] = {{0.3f, 1, 0}, {0.3f, 5, 0}, {0.3f, 10, 1}, {0.3f, 19, 1},
                        {0.3f, 25, 2}, {3, 100, 1}, {0.3f, 0, 0}, {0.3f, 1e6f, kCoarsestSmoothDetail}};
  for (const Case& c : cases) {
    EXPECT_EQ(DetailLevelFor(c.extent, c.distance), c.level) << c.extent << " m at " << c.distance << " m";
  }
}

}  // namespace
}  // namespace dz::desktop
