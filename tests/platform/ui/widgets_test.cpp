/*
 * Checks the behaviour of single widgets through their public members: click handlers and when a
 * click is refused, the limits on alpha, fill and slider values, and the placement of a world
 * label. Objects are created in the fixture's engine and driven by direct calls; only the test of
 * a destroyed owner advances a frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/ui/bind_click.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/world_text.h"

namespace dz {
namespace {

// Each test gets a new fixture and so its own engine, with no objects left from another test.
class WidgetTest : public ::testing::Test {
 protected:
  Engine engine;
};

TEST_F(WidgetTest, RemoveAllDropsEveryClickHandler) {
  Button& button = engine.CreateObject("Buy").AddComponent<Button>();
  int clicks = 0;
  button.onClick.Add([&] { ++clicks; });
  button.onClick.Add([&] { ++clicks; });
  EXPECT_TRUE(button.Click());
  EXPECT_EQ(clicks, 2);
  button.onClick.RemoveAll();
  EXPECT_TRUE(button.Click());  // still a click, with nobody listening
  EXPECT_EQ(clicks, 2);
  // A handler that rebinds the button while it is being clicked, as the HUD's toggles do.
  button.onClick.Add([&] {
    // The handler removes itself while it runs and then still uses its captured references, so
    // Click must keep it alive until it returns. The replacement stays silent during this click,
    // leaving the count at 2, and adds its 10 on the next.
    button.onClick.RemoveAll();
    button.onClick.Add([&] { clicks += 10; });
  });
  button.Click();
  EXPECT_EQ(clicks, 2);
  button.Click();
  EXPECT_EQ(clicks, 12);
}

// A minimal owner for a bound click; being a component, it dies with its object.
struct ClickCounter : Component {
  int clicks = 0;
};

TEST_F(WidgetTest, BoundClickReachesItsOwnerOnlyWhileTheOwnerLives) {
  Button& button = engine.CreateObject("Play").AddComponent<Button>();
  GameObject& panel = engine.CreateObject("Panel");
  ClickCounter& counter = panel.AddComponent<ClickCounter>();
  const Ref<ClickCounter> counterRef(counter);
  BindClick<ClickCounter>(Ref<Button>(button), counter, [](ClickCounter& c) { ++c.clicks; });
  // An empty button reference must be ignored. Had this handler been bound to the button, the
  // count below would be far above 2.
  BindClick<ClickCounter>(Ref<Button>(), counter, [](ClickCounter& c) { c.clicks += 100; });

  button.Click();
  button.Click();
  EXPECT_EQ(counter.clicks, 2);  // the empty button bound nothing

  Destroy(panel);
  // The step completes the destruction. From here counter refers to a dead component and must not
  // be read, so the test asks counterRef instead.
  engine.Step(1.0 / 60);
  ASSERT_FALSE(counterRef);
  EXPECT_TRUE(button.Click());  // the handler is still there, and finds its owner gone
}

TEST_F(WidgetTest, ClickIsRefusedUnlessVisibleAndInteractable) {
  GameObject& panel = engine.CreateObject("Panel");
  CanvasGroup& group = panel.AddComponent<CanvasGroup>();
  GameObject& go = engine.CreateObject("Button", &panel.transform());
  Button& button = go.AddComponent<Button>();
  int clicks = 0;
  button.onClick.Add([&] { ++clicks; });

  // Each row sets all six switches, so no row depends on the one before. The last two differ only
  // in whether the group is enabled: a disabled group's refusal does not count.
  const struct {
    const char* what;
    bool panelActive, buttonActive, buttonEnabled, interactable, groupInteractable, groupEnabled;
    bool clicks;
  } cases[] = {
      {"all set", true, true, true, true, true, true, true},
      {"parent hidden", false, true, true, true, true, true, false},
      {"button hidden", true, false, true, true, true, true, false},
      {"component disabled", true, true, false, true, true, true, false},
      {"not interactable", true, true, true, false, true, true, false},
      {"group not interactable", true, true, true, true, false, true, false},
      {"disabled group has no say", true, true, true, true, false, false, true},
  };
  for (const auto& c : cases) {
    panel.SetActive(c.panelActive);
    go.SetActive(c.buttonActive);
    button.set_enabled(c.buttonEnabled);
    button.interactable = c.interactable;
    group.interactable = c.groupInteractable;
    group.set_enabled(c.groupEnabled);
    clicks = 0;
    EXPECT_EQ(button.Click(), c.clicks) << c.what;
    EXPECT_EQ(clicks, c.clicks ? 1 : 0) << c.what;
  }
}

TEST_F(WidgetTest, AlphaAndFillStayBetweenZeroAndOne) {
  CanvasGroup& group = engine.CreateObject("Panel").AddComponent<CanvasGroup>();
  Image& image = engine.CreateObject("Bar").AddComponent<Image>();
  // Values outside the range are clamped on writing. NaN fails every ordered comparison, so a
  // clamp made of comparisons could let it through; it must read as 0.
  const struct {
    float written, read;
  } cases[] = {{-0.5f, 0}, {0, 0}, {0.25f, 0.25f}, {1, 1}, {1.0001f, 1}, {7, 1}, {NAN, 0}};
  for (const auto& c : cases) {
    group.alpha = c.written;
    image.fillAmount = c.written;
    EXPECT_EQ(group.alpha, c.read) << c.written;
    EXPECT_EQ(image.fillAmount, c.read) << c.written;
  }
  image.fillAmount = 0.9f;
  // The sum 1.4 has to pass through the same clamp as a plain assignment.
  image.fillAmount += 0.5f;  // a bar filled frame by frame stops at full
  EXPECT_EQ(image.fillAmount, 1.0f);
  EXPECT_EQ(nlohmann::json(2.5).get<Fraction>(), 1.0f);  // a scene file cannot overfill either

  GameObject& child = engine.CreateObject("Child", &group.transform());
  CanvasGroup& inner = child.AddComponent<CanvasGroup>();
  group.alpha = 0.5f;
  inner.alpha = 0.5f;
  // Nested groups multiply: 0.5 of the outer times 0.5 of the inner.
  EXPECT_FLOAT_EQ(GroupAlphaOf(child), 0.25f);
}

TEST_F(WidgetTest, SliderKeepsItsValueInRangeAndWhole) {
  Slider& slider = engine.CreateObject("Sensi_Slider").AddComponent<Slider>();
  std::vector<float> changes;
  slider.onValueChanged.Add([&](float v) { changes.push_back(v); });
  slider.set_minValue(1);  // the value 0 moves up with the limit
  slider.set_maxValue(5);
  // Ties go to the even number when rounding, so 2.5 gives 2 while 3.5 gives 4. NaN falls to the
  // lower limit, 1.
  const struct {
    bool whole;
    float written, read;
  } cases[] = {
      {false, 3.3f, 3.3f}, {false, -2, 1},  {false, 9, 5},   {false, NAN, 1},
      {true, 3.3f, 3},     {true, 2.5f, 2}, {true, 3.5f, 4}, {true, 99, 5},
  };
  for (const auto& c : cases) {
    slider.set_wholeNumbers(c.whole);
    slider.set_value(c.written);
    EXPECT_EQ(slider.value(), c.read) << c.written << (c.whole ? " whole" : "");
  }
  changes.clear();
  // The last row, 99, left the value at 5.
  slider.set_value(5);  // unchanged: no event
  slider.set_value(2);
  slider.SetValueWithoutNotify(3);
  // Just the move from 5 to 2 is reported; the change to 3 is silent but does take effect, which
  // the next step relies on.
  EXPECT_EQ(changes, (std::vector<float>{2}));
  // The value 3 no longer fits and drops to 2, which adds the second event.
  slider.set_maxValue(2);  // shrinking the range drags the value along, with an event
  EXPECT_EQ(slider.value(), 2);
  EXPECT_EQ(changes, (std::vector<float>{2, 2}));
  slider.set_minValue(4);  // limits in the wrong order still bound the value
  // With a minimum of 4 above a maximum of 2, the maximum wins, and the normalized value reads as
  // full.
  EXPECT_EQ(slider.value(), 2);
  EXPECT_FLOAT_EQ(slider.normalizedValue(), 1);
}

TEST_F(WidgetTest, WorldLabelSitsOverItsObjectAndFacesTheCamera) {
  Camera& camera = engine.CreateObject("Main Camera").AddComponent<Camera>();
  GameObject& deduzIzo = engine.CreateObject("DeduzIzo");
  deduzIzo.transform().set_position({10, 0, 0});
  // The half turn gives the object a rotation of its own, so the last check can tell it from an
  // unrotated label. The offset lies along the turning axis and still adds up to {10, 2, 0}.
  deduzIzo.transform().set_eulerAngles({0, 180, 0});
  WorldText& label = deduzIzo.AddComponent<WorldText>();
  label.offset = {0, 2, 0};
  label.text = "<color=purple>Gold</color>";
  EXPECT_EQ(label.AnchorPosition(), (Vec3{10, 2, 0}));
  EXPECT_EQ(label.PlainText(), "Gold");
  // Its front is read from the camera: forward points from the camera to the label.
  const Vec3 forward = label.DrawRotation(camera) * Vec3::forward();
  // The camera was left at its starting position, the origin, so the direction to the label is the
  // anchor position itself, normalized.
  EXPECT_TRUE(Approximately(forward, Normalized(Vec3{10, 2, 0})))
      << forward.x << " " << forward.y << " " << forward.z;
  label.faceCamera = false;
  EXPECT_EQ(label.DrawRotation(camera), deduzIzo.transform().rotation());
}

}  // namespace
}  // namespace dz
