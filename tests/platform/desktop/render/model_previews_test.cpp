// The previews' cache and their copies of models, with a painter that only records: what is
// painted when, what the copy holds, what it leaves in the world, and what goes with a
// preview.
#include "platform/desktop/render/model_previews.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/animation/animator.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/desktop/render/scene_draw_list.h"
#include "platform/physics/colliders.h"
#include "platform/render/character_look.h"
#include "platform/render/renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/model_preview.h"
#include "platform/ui/rect_transform.h"
#include "support/hook_recorder.h"

namespace dz::desktop {
namespace {

// Counts its textures alive and the paints; notes what each paint saw of the model.
class RecordingPainter final : public PreviewPainter {
 public:
  class CountedTexture final : public Texture {
   public:
    CountedTexture(int& alive, unsigned name) : alive_(alive), name_(name) { ++alive_; }
    ~CountedTexture() override { --alive_; }
    unsigned name() const override { return name_; }

   private:
    int& alive_;
    unsigned name_;
  };
  std::unique_ptr<Texture> MakeTexture() override {
    return std::make_unique<CountedTexture>(alive, ++made);
  }
  bool Paint(const Engine&, const Transform& model, Texture&, int width, int height,
             Vec3 viewDirection) override {
    ++paints;
    lastWidth = width;
    lastHeight = height;
    lastView = viewDirection;
    std::vector<MeshRenderer*> renderers;
    model.gameObject().GetComponentsInChildren<MeshRenderer>(renderers);
    shownRenderers = static_cast<int>(renderers.size());
    return shownRenderers > 0;
  }
  int alive = 0;
  unsigned made = 0;
  int paints = 0;
  int shownRenderers = 0;
  int lastWidth = 0, lastHeight = 0;
  Vec3 lastView;
};

class ModelPreviewsTest : public ::testing::Test {
 protected:
  ModelPreviewsTest() {
    // A camera that sees the stage's origin: a copy left showing would be in its view.
    camera.set_tag("MainCamera");
    camera.transform().set_position({0, 1, -6});
    camera.AddComponent<Camera>();
    canvas.AddComponent<Canvas>().scaleMode = CanvasScaleMode::ConstantPixelSize;
    canvas.AddComponent<RectTransform>();
    // A chair's template as the game has them: a body that collides and runs code, a seat
    // shown, a cushion hidden.
    chair.AddComponent<BoxCollider>();
    chair.AddComponent<test::HookRecorder>();
    chair.AddComponent<MeshRenderer>();
    GameObject& seat = engine.CreateTemplateObject("Seat", &chair.transform());
    seat.AddComponent<MeshRenderer>();
    GameObject& cushion = engine.CreateTemplateObject("Cushion", &chair.transform());
    cushion.AddComponent<MeshRenderer>();
    cushion.SetActive(false);
    test::HookRecorder::Clear();
  }
  ModelPreview& AddPreview(const std::string& model, Vec2 size = {200, 100}) {
    GameObject& go = engine.CreateObject("Preview", &canvas.transform());
    RectTransform& rt = go.AddComponent<RectTransform>();
    rt.sizeDelta = size;
    ModelPreview& preview = go.AddComponent<ModelPreview>();
    preview.model = model;
    return preview;
  }
  // What a template finder sees: the chair, by name.
  TemplateFinder Templates() {
    return [this](std::string_view name) -> const GameObject* {
      return name == "Chair" ? &chair : nullptr;
    };
  }
  // The copies the cache keeps in the scene, wherever they are.
  std::vector<GameObject*> Stages() const {
    std::vector<GameObject*> out;
    for (Transform* t : engine.FindObjectsOfType<Transform>(true)) {
      if (t->gameObject().name() == "ModelPreviewStage" && !t->gameObject().IsDestroying()) {
        out.push_back(&t->gameObject());
      }
    }
    return out;
  }
  void Update(int frames) {
    for (int i = 0; i < frames; ++i) {
      previews.Update(engine, 1.0 / 60);
      engine.Step(1.0 / 60);
    }
  }

  Engine engine;
  GameObject& camera = engine.CreateObject("Main Camera");
  GameObject& canvas = engine.CreateObject("Canvas");
  GameObject& chair = engine.CreateTemplateObject("Chair");
  RecordingPainter painter;
  ModelPreviews previews{painter, Templates()};
};

// A portrait is painted once and keeps its picture; a turning preview every update, its
// camera going round.
TEST_F(ModelPreviewsTest, APortraitIsPaintedOnceAndATurningPreviewEveryUpdate) {
  ModelPreview& portrait = AddPreview("Chair");
  portrait.renderOnce = true;
  Update(5);
  EXPECT_EQ(painter.paints, 1);
  EXPECT_NE(previews.TextureOf(portrait), 0u);
  EXPECT_TRUE(Stages().empty());  // a portrait needs its copy no more

  ModelPreview& turning = AddPreview("Chair");
  turning.turnSpeed = 90;
  Update(1);
  const Vec3 firstView = painter.lastView;
  Update(29);
  EXPECT_EQ(painter.paints, 1 + 30);
  EXPECT_GT(Magnitude(painter.lastView - firstView), 0.1f);
}

// A portrait whose model or size on the screen changes is painted again, once.
TEST_F(ModelPreviewsTest, APortraitIsPaintedAgainWhenItsModelOrSizeChanges) {
  ModelPreview& portrait = AddPreview("Chair", {200, 100});
  portrait.renderOnce = true;
  Update(2);
  ASSERT_EQ(painter.paints, 1);
  EXPECT_EQ(painter.lastWidth, 200);
  EXPECT_EQ(painter.lastHeight, 100);
  portrait.GetComponent<RectTransform>()->sizeDelta = {100, 100};
  Update(3);
  EXPECT_EQ(painter.paints, 2);
  EXPECT_EQ(painter.lastWidth, 100);
  portrait.model = "Chair/Seat";
  Update(3);
  EXPECT_EQ(painter.paints, 3);
  EXPECT_EQ(painter.shownRenderers, 1);
}

// Textures keep the rectangle's shape, at most kPreviewLongSide on the long side; a zoom
// renders the part shown at the rectangle's own pixels.
TEST_F(ModelPreviewsTest, TexturesKeepTheRectanglesShapeWithinTheCap) {
  struct Case {
    Vec2 size;
    float zoom;
    int width, height;
  };
  const Case cases[] = {
      {{200, 100}, 1, 200, 100},
      {{640, 320}, 1, kPreviewLongSide, kPreviewLongSide / 2},
      {{100, 100}, 1.5f, 150, 150},
      {{300, 150}, 2, kPreviewLongSide, kPreviewLongSide / 2},
      {{4, 2}, 1, kPreviewShortSideMin, kPreviewShortSideMin},
  };
  ModelPreview& preview = AddPreview("Chair");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size.x << "x" << c.size.y << " zoom " << c.zoom);
    preview.GetComponent<RectTransform>()->sizeDelta = c.size;
    preview.zoom = c.zoom;
    Update(1);
    EXPECT_EQ(painter.lastWidth, c.width);
    EXPECT_EQ(painter.lastHeight, c.height);
  }
}

// The copy holds the model's looks only, hidden parts hidden; it shows only while it is
// painted: the world's camera never sees it, nothing of it collides or runs, and the
// template itself never wakes.
TEST_F(ModelPreviewsTest, TheCopyIsLooksOnlyAndStaysOutOfTheWorld) {
  AddPreview("Chair").turnSpeed = 30;
  Update(3);
  EXPECT_EQ(painter.shownRenderers, 2);  // the chair and its seat, not the hidden cushion
  const std::vector<GameObject*> stages = Stages();
  ASSERT_EQ(stages.size(), 1u);
  const GameObject& stage = *stages[0];
  EXPECT_FALSE(stage.activeSelf());
  std::vector<Component*> all;
  stage.GetComponentsInChildren<Component>(all, true);
  for (const Component* c : all) {
    EXPECT_TRUE(dynamic_cast<const Transform*>(c) || IsLookComponent(*c)) << typeid(*c).name();
  }
  std::vector<Collider*> colliders;
  stage.GetComponentsInChildren<Collider>(colliders, true);
  EXPECT_TRUE(colliders.empty());
  EXPECT_TRUE(engine.EnabledOf<MeshRenderer>().empty());
  SceneDrawList world;
  ASSERT_TRUE(world.Collect(engine, 16.0f / 9.0f, 0));
  EXPECT_TRUE(world.meshes().empty());
  EXPECT_TRUE(test::HookRecorder::Journal().empty());
}

// References between the copied looks point at the copies, not at the template.
TEST_F(ModelPreviewsTest, ReferencesInsideTheCopyPointAtTheCopies) {
  GameObject& person = engine.CreateTemplateObject("Person");
  person.AddComponent<Animator>();
  CharacterLook& look = person.AddComponent<CharacterLook>();
  GameObject& shirt = engine.CreateTemplateObject("Shirt", &person.transform());
  look.shirtFrom = Ref<MeshRenderer>(&shirt.AddComponent<MeshRenderer>());
  ModelPreviews people{painter, [&](std::string_view) -> const GameObject* { return &person; }};
  AddPreview("Person").turnSpeed = 10;
  people.Update(engine, 1.0 / 60);
  const std::vector<GameObject*> stages = Stages();
  ASSERT_EQ(stages.size(), 1u);
  const CharacterLook* copied = stages[0]->GetComponentInChildren<CharacterLook>(true);
  ASSERT_NE(copied, nullptr);
  ASSERT_NE(copied->shirtFrom.get(), nullptr);
  EXPECT_NE(copied->shirtFrom.get(), look.shirtFrom.get());
  EXPECT_EQ(&copied->shirtFrom->transform().parent()->gameObject(), &copied->gameObject());
}

// A preview that is gone takes its texture and its copy with it; a hidden one keeps its
// texture, so that a carousel turned back shows at once.
TEST_F(ModelPreviewsTest, AGonePreviewFreesItsTextureAndAHiddenOneKeepsIt) {
  ModelPreview& kept = AddPreview("Chair");
  kept.turnSpeed = 30;
  ModelPreview& gone = AddPreview("Chair");
  gone.turnSpeed = 30;
  Update(2);
  ASSERT_EQ(painter.alive, 2);
  ASSERT_EQ(Stages().size(), 2u);
  kept.gameObject().SetActive(false);
  Destroy(gone.gameObject());
  Update(2);
  EXPECT_EQ(painter.alive, 1);
  EXPECT_EQ(previews.textureCount(), 1);
  EXPECT_EQ(Stages().size(), 1u);
  EXPECT_NE(previews.TextureOf(kept), 0u);
}

// A preview whose model is missing paints nothing and draws nothing.
TEST_F(ModelPreviewsTest, AMissingModelPaintsNothing) {
  const char* missing[] = {"", "Table", "Chair/Leg", "Chair/"};
  for (const char* name : missing) {
    SCOPED_TRACE(name);
    ModelPreview& preview = AddPreview(name);
    Update(2);
    EXPECT_EQ(previews.TextureOf(preview), 0u);
    Destroy(preview.gameObject());
  }
  EXPECT_EQ(painter.paints, 0);
}

}  // namespace
}  // namespace dz::desktop
