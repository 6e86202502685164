#include "platform/ui/raycast.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "ui_test_scene.h"

namespace dz {
namespace {

using test::MakeBox;
using test::MakePixelCanvas;

class UiRaycastTest : public ::testing::Test {
 protected:
  Button& AddButton(GameObject& parent, const char* name, float x, float y, float w, float h) {
    GameObject& go = MakeBox(engine, parent, name, x, y, w, h);
    go.AddComponent<Image>();
    return go.AddComponent<Button>();
  }
  Engine engine;
  GameObject& hud = MakePixelCanvas(engine, "HUD");
};

TEST_F(UiRaycastTest, PicksTheTopmostWidgetUnderThePoint) {
  Button& first = AddButton(hud, "First", 0, 0, 200, 200);
  Button& second = AddButton(hud, "Second", 100, 100, 200, 200);         // a later sibling: on top
  Button& child = AddButton(first.gameObject(), "Child", 0, 0, 50, 50);  // over its parent
  GameObject& label = MakeBox(engine, second.gameObject(), "Label", 0, 0, 200, 200);
  label.AddComponent<Text>().text = "GO";

  EXPECT_EQ(UiRaycast({50, 150}), &first);
  EXPECT_EQ(UiRaycast({150, 150}), &second);  // overlap: the later sibling
  EXPECT_EQ(UiRaycast({250, 250}), &second);  // through its label: texts never take taps
  EXPECT_EQ(UiRaycast({10, 10}), &child);
  EXPECT_EQ(UiRaycast({200, 200}), &second);  // on a shared edge the top one wins
  EXPECT_EQ(UiRaycast({301, 301}), nullptr);

  second.gameObject().SetActive(false);  // hidden widgets are passed over
  EXPECT_EQ(UiRaycast({150, 150}), &first);
  second.gameObject().SetActive(true);

  // A canvas with a higher sorting order lies over this one, whatever the creation order.
  GameObject& popup = MakePixelCanvas(engine, "Popup", 1);
  Button& ok = AddButton(popup, "Ok", 140, 140, 20, 20);
  GameObject& under = MakePixelCanvas(engine, "Under", -1);
  Button& below = AddButton(under, "Below", 0, 0, 400, 400);
  EXPECT_EQ(UiRaycast({150, 150}), &ok);
  EXPECT_EQ(UiRaycast({50, 150}), &first);
  EXPECT_EQ(UiRaycast(engine, {350, 350}), &below);  // only the lowest canvas is there
}

TEST_F(UiRaycastTest, BlockersAndGroupsDecideWhatATapReaches) {
  Button& button = AddButton(hud, "Buy", 0, 0, 100, 100);
  GameObject& panel = MakeBox(engine, hud, "SettingsPanel", 0, 0, 400, 400);  // on top
  Image& background = panel.AddComponent<Image>();
  CanvasGroup& group = panel.AddComponent<CanvasGroup>();
  Slider& slider = MakeBox(engine, panel, "Sensi_Slider", 200, 0, 100, 20).AddComponent<Slider>();
  MakeBox(engine, slider.gameObject(), "Handle", 0, 0, 10, 20).AddComponent<Image>();

  EXPECT_EQ(UiRaycast({50, 50}), nullptr) << "the open panel's background blocks the HUD";
  EXPECT_EQ(UiRaycast({205, 10}), &slider) << "a tap on the handle reaches its slider";
  background.raycastTarget = false;
  EXPECT_EQ(UiRaycast({50, 50}), &button);
  background.raycastTarget = true;

  group.interactable = false;  // the group still blocks, and its slider refuses the tap
  EXPECT_EQ(UiRaycast({50, 50}), nullptr);
  EXPECT_EQ(UiRaycast({250, 10}), nullptr);
  group.blocksRaycasts = false;  // taps pass through the whole panel
  EXPECT_EQ(UiRaycast({50, 50}), &button);
  EXPECT_EQ(UiRaycast({250, 10}), nullptr);

  button.interactable = false;  // a non-interactable button on top swallows the tap
  EXPECT_EQ(UiRaycast({50, 50}), nullptr);
  EXPECT_FALSE(button.Click());
}

TEST_F(UiRaycastTest, WorldSpaceCanvasesAndBareObjectsTakeNoTaps) {
  GameObject& world = engine.CreateObject("Labels");
  world.AddComponent<Canvas>().renderMode = CanvasRenderMode::WorldSpace;
  AddButton(world, "InWorld", 0, 0, 5000, 5000);
  GameObject& bare = engine.CreateObject("NoRect", &hud.transform());
  bare.AddComponent<Button>();  // no rectangle: nothing to hit
  EXPECT_EQ(UiRaycast({10, 10}), nullptr);
}

}  // namespace
}  // namespace dz
