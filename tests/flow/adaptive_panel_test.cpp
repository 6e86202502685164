/*
 * Checks an adapter that rewrites its panel's rectangle once, a frame after the panel opens, from
 * a top and a bottom value. With adaptation on, the result depends on whether the vertical anchors
 * coincide; with it off, the panel goes to position zero with no height and keeps its width. Tests
 * build the panel inactive, switch it on and step frames, reading the rectangle before or after
 * the layout.
 */
#include "flow/adaptive_panel.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/engine.h"
#include "platform/foundation/log.h"
#include "platform/ui/rect_transform.h"

namespace dz {
namespace {

class AdaptivePanelTest : public ::testing::Test {
 protected:
  // A panel as a scene builds it: rectangle first, then the adapter, woken together.
  AdaptivePanelByInspector& MakePanel(Vec2 anchorMin, Vec2 anchorMax, bool adaptive, float top,
                                      float bottom) {
    GameObject& go = engine.CreateObject("Panel");
    // Inactive while it is filled in, so that the adapter wakes with the rectangle and the values
    // already in place.
    go.SetActive(false);
    rect = &go.AddComponent<RectTransform>();
    rect->anchorMin = anchorMin;
    rect->anchorMax = anchorMax;
    // The starting y of 33 and height of 80 match no expected result, so an untouched rectangle
    // can be told from a laid-out one.
    rect->anchoredPosition = {7, 33};
    rect->sizeDelta = {300, 80};
    auto& panel = go.AddComponent<AdaptivePanelByInspector>();
    panel.isAdaptiveBottomBanner = adaptive;
    panel.topValue = top;
    panel.bottomValue = bottom;
    go.SetActive(true);
    return panel;
  }
  Engine engine;
  // Points at the rectangle of the panel made last; each MakePanel call replaces it.
  RectTransform* rect = nullptr;
};

TEST_F(AdaptivePanelTest, LayoutDependsOnTheVerticalAnchors) {
  // All rows use top 10 and bottom 150. Fixed: the centre is (10 + 150) / 2 = 80 and the height
  // 140, so the edges lie at 10 and 150. Stretched: offsets 150 and -10 give a position of 70 and
  // a size of -10 - 150 = -160. In x, 7 with width 300 gives -143 and 157.
  const struct {
    const char* what;
    Vec2 anchorMin, anchorMax;
    bool adaptive;
    Vec2 anchoredPosition, sizeDelta, offsetMin, offsetMax;
  } cases[] = {
      // Fixed height: centred between the values, as tall as their distance, x kept.
      {"fixed", {0.5f, 0.5f}, {0.5f, 0.5f}, true, {7, 80}, {300, 140}, {-143, 10}, {157, 150}},
      // Anchors within the engine's tolerance count as coinciding.
      {"fixed within tolerance",
       {0.5f, 0.25f},
       {0.5f, std::nextafter(0.25f, 1.0f)},
       true,
       {7, 80},
       {300, 140},
       {-143, 10},
       {157, 150}},
      // Stretched: bottom offset 150, top offset -10; x offsets kept.
      {"stretched", {0, 0}, {1, 1}, true, {7, 70}, {300, -160}, {-143, 150}, {157, -10}},
      {"fixed, not adaptive",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       false,
       {0, 0},
       {300, 0},
       {-150, 0},
       {150, 0}},
      {"stretched, not adaptive", {0, 0}, {1, 1}, false, {0, 0}, {300, 0}, {-150, 0}, {150, 0}},
  };
  for (const auto& c : cases) {
    AdaptivePanelByInspector& panel = MakePanel(c.anchorMin, c.anchorMax, c.adaptive, 10, 150);
    EXPECT_EQ(rect->anchoredPosition, (Vec2{7, 33})) << c.what << ": applied before a frame passed";
    engine.Step(1.0 / 60);
    EXPECT_TRUE(panel.IsLayoutApplied()) << c.what;
    EXPECT_EQ(rect->anchoredPosition, c.anchoredPosition) << c.what;
    EXPECT_EQ(rect->sizeDelta, c.sizeDelta) << c.what;
    EXPECT_EQ(rect->offsetMin(), c.offsetMin) << c.what;
    EXPECT_EQ(rect->offsetMax(), c.offsetMax) << c.what;
    Destroy(panel.gameObject());
  }
}

TEST_F(AdaptivePanelTest, AppliedOnceNotAgainAfterDisableAndEnable) {
  AdaptivePanelByInspector& panel = MakePanel({0, 0}, {1, 1}, true, 10, 150);
  engine.Step(1.0 / 60);
  ASSERT_EQ(rect->offsetMin().y, 150);
  // Any value other than 150 would do: a second layout would put 150 back and show up below.
  rect->set_offsetMin({0, 0});  // moved by someone else afterwards
  panel.gameObject().SetActive(false);
  panel.gameObject().SetActive(true);
  engine.RunFrames(3);
  EXPECT_EQ(rect->offsetMin().y, 0);

  // Closed before its first frame passed: the layout waits for the next opening.
  AdaptivePanelByInspector& early = MakePanel({0, 0}, {1, 1}, true, 10, 150);
  // Closing the panel before a frame has passed holds the layout back, so the frames that follow
  // change nothing.
  early.gameObject().SetActive(false);
  engine.RunFrames(2);
  EXPECT_FALSE(early.IsLayoutApplied());
  // Still the starting rectangle: y 33 minus half of the height 80 gives -7.
  EXPECT_EQ(rect->offsetMin().y, 33 - 40);
  early.gameObject().SetActive(true);
  engine.Step(1.0 / 60);
  EXPECT_EQ(rect->offsetMin().y, 150);
}

TEST_F(AdaptivePanelTest, PanelWithoutRectangleWarnsAndStaysStill) {
  LogCapture log;
  GameObject& go = engine.CreateObject("Bare");
  auto& panel = go.AddComponent<AdaptivePanelByInspector>();
  panel.isAdaptiveBottomBanner = true;
  engine.RunFrames(2);
  // The layout counts as applied even though there was no rectangle to change.
  EXPECT_TRUE(panel.IsLayoutApplied());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "has no RectTransform"));
}

}  // namespace
}  // namespace dz
