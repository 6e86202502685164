#include "platform/desktop/render/label_fit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/desktop/render/scene_draw_list.h"
#include "platform/ui/hud_cover.h"
#include "platform/ui/image.h"
#include "platform/ui/world_text.h"
#include "platform/ui/ui_test_scene.h"

namespace dz::desktop {
namespace {

constexpr float kWidth = 1280, kHeight = 720;

// The gameplay scene as a player sees it on a 1280 x 720 screen: the follow camera at head
// height, and the HUD's cash display (top centre) and joystick (bottom left) where the
// gameplay HUD lays them out at that size.
class LabelFitTest : public ::testing::Test {
 protected:
  LabelFitTest() {
    camera.set_tag("MainCamera");
    camera.transform().set_position({0, 1.6f, 0});
    camera.AddComponent<Camera>();
    GameObject& canvas = test::MakePixelCanvas(engine);
    test::MakeBox(engine, canvas, "Cash", 520, 647, 240, 60).AddComponent<Image>();
    test::MakeBox(engine, canvas, "Joystick", 60, 60, 227, 227).AddComponent<Image>();
  }

  // A world label at `distance` metres along the ray through screen point (x, y).
  WorldText& LabelAt(const std::string& text, float fontSize, float x, float y, float distance) {
    const Ray ray = camera.GetComponent<Camera>()->ScreenPointToRay({x, y, 0});
    GameObject& go = engine.CreateObject(text);
    go.transform().set_position(ray.GetPoint(distance));
    WorldText& label = go.AddComponent<WorldText>();
    label.text = text;
    label.fontSize = fontSize;
    return label;
  }

  LabelFit Fit(const WorldText& text) {
    EXPECT_TRUE(list.Collect(engine, kWidth / kHeight, 0));
    CollectHudCover(engine, cover);
    for (const LabelDraw& draw : list.labels()) {
      if (draw.text != &text) continue;
      const SceneView& view = list.view();
      // About the width of the text in DejaVu Sans, line units.
      const LabelBlock block{0.6f * static_cast<float>(text.text.size()), 1, 0.2f};
      return FitLabel(draw, block, {text.maxScreenLine, text.nearDistance, text.farDistance},
                      {view.viewProjection, view.cameraPosition, {kWidth, kHeight}}, cover);
    }
    ADD_FAILURE() << "no draw for " << text.text;
    return {};
  }

  test::ScreenSizeGuard screenGuard;
  Engine engine;
  GameObject& camera = engine.CreateObject("Main Camera");
  SceneDrawList list;
  std::vector<Rect> cover;
};

TEST_F(LabelFitTest, LabelsStayReadableOverTheWorldAndOffTheHud) {
  enum class Shows { Whole, Faded, Hidden };
  struct Case {
    const char* what;
    const char* text;
    float fontSize;     // world units per line, as the scene gives them
    float x, y;         // where on the screen the label's anchor is, pixels
    float distance;     // metres from the camera
    Shows shows;
    bool capped;        // shown smaller than its own size, so as not to fill the screen
  };
  const Case cases[] = {
      {"the door's lock label right in front of the camera", "LOCK: 1 MIN", 0.4f, 640, 360, 1.9f,
       Shows::Whole, true},
      {"the lock label from the road", "LOCK: 1 MIN", 0.4f, 640, 360, 14, Shows::Whole, false},
      {"the base sign behind the cash display", "PlayerBase", 0.6f, 640, 680, 20, Shows::Hidden,
       false},
      {"a stand's label over the joystick", "LOCK BASE", 0.25f, 170, 170, 6, Shows::Hidden, false},
      {"a stand's label beside the joystick", "LOCK BASE", 0.25f, 640, 170, 6, Shows::Whole, false},
      {"a DeduzIzo's stats inside the camera's nose", "Tumbleroo", 0.3f, 640, 360, 0.5f,
       Shows::Hidden, false},
      {"a DeduzIzo's stats about to pass the near distance", "Tumbleroo", 0.3f, 640, 360, 1.4f,
       Shows::Faded, true},
      {"a rival's sign half off the screen's edge", "Rival 1", 0.6f, 1275, 500, 20, Shows::Hidden,
       false},
      {"a rival's sign at the screen's edge", "Rival 1", 0.6f, 1240, 500, 20, Shows::Faded, false},
      {"a slot's money across the world", "$120", 0.3f, 640, 360, 60, Shows::Hidden, false},
      {"a slot's money at the edge of the far distance", "$120", 0.3f, 640, 360, 35, Shows::Faded,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorldText& label = LabelAt(c.text, c.fontSize, c.x, c.y, c.distance);
    const LabelFit fit = Fit(label);
    switch (c.shows) {
      case Shows::Whole: EXPECT_FLOAT_EQ(fit.alpha, 1); break;
      case Shows::Faded:
        EXPECT_GT(fit.alpha, 0);
        EXPECT_LT(fit.alpha, 1);
        break;
      case Shows::Hidden: EXPECT_EQ(fit.alpha, 0); break;
    }
    if (fit.alpha > 0) {
      if (c.capped) {
        EXPECT_LT(fit.scale, 1);
      } else {
        EXPECT_FLOAT_EQ(fit.scale, 1);
      }
      // One line (with its plate's margin) takes at most its share of the screen's height.
      EXPECT_LE(fit.onScreen.height, (1 + 2 * 0.2f) * label.maxScreenLine * kHeight + 0.01f);
      for (const Rect& widget : cover) EXPECT_FALSE(Overlaps(fit.onScreen, widget));
    }
    label.gameObject().SetActive(false);
  }
}

TEST(LabelColourTest, DarkLettersAreLiftedToStandOutFromThePlate) {
  struct Case {
    const char* what;
    Color given;
    bool lifted;
  };
  const Case cases[] = {
      {"a rare kind's dark blue", {0, 0, 0.8f, 1}, true},
      {"black", {0, 0, 0, 0.5f}, true},
      {"a money label's green", {0, 1, 0, 1}, false},
      {"white", {1, 1, 1, 1}, false},
      {"the lock's red", {1, 0.32f, 0.32f, 1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Color out = ReadableOverPlate(c.given);
    const float luminance = 0.2126f * out.r + 0.7152f * out.g + 0.0722f * out.b;
    EXPECT_GE(luminance, kMinLabelLuminance - 1e-5f);
    EXPECT_EQ(out.a, c.given.a);
    if (c.lifted) {
      EXPECT_FALSE(out == c.given);
      // Still its own hue: the channels keep their order.
      EXPECT_EQ(out.b > out.r, c.given.b > c.given.r);
      EXPECT_EQ(out.g > out.r, c.given.g > c.given.r);
    } else {
      EXPECT_EQ(out, c.given);
    }
  }
}

TEST_F(LabelFitTest, ALabelBehindTheCameraIsNotPlaced) {
  GameObject& go = engine.CreateObject("Behind");
  go.transform().set_position({0, 1.6f, -0.2f});
  WorldText& label = go.AddComponent<WorldText>();
  label.text = "LOCK: 1 MIN";
  label.nearDistance = 0;
  ASSERT_TRUE(list.Collect(engine, kWidth / kHeight, 0));
  ASSERT_EQ(list.labels().size(), 1u);
  const SceneView& view = list.view();
  const LabelFit fit = FitLabel(list.labels()[0], {6, 1, 0}, {},
                                {view.viewProjection, view.cameraPosition, {kWidth, kHeight}}, {});
  EXPECT_EQ(fit.alpha, 0);
}

}  // namespace
}  // namespace dz::desktop
