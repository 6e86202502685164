/*
 * Checks how anchors, pivot, anchored position and size delta resolve into local and screen
 * rectangles, and how a canvas scales them to the screen. The fixture supplies a pixel canvas of
 * 1280 x 720 units, AddRect hangs rectangles below it, and ExpectRect compares the results. Tests
 * that resize the screen change state shared by the whole process, so the fixture holds a guard
 * that puts the old size back.
 */
#include "platform/ui/rect_transform.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/engine.h"
#include "platform/ui/canvas.h"
#include "ui_test_scene.h"

namespace dz {
namespace {

using test::MakeBox;
using test::MakePixelCanvas;

// Compares with a tolerance because scaled rectangles pass through float division and square
// roots. The label names the table row or stage that failed.
void ExpectRect(const Rect& actual, const Rect& expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
  EXPECT_NEAR(actual.width, expected.width, 1e-3f) << what;
  EXPECT_NEAR(actual.height, expected.height, 1e-3f) << what;
}

class RectTransformTest : public ::testing::Test {
 protected:
  // Sets only the anchors and pivot. Callers fill in position and size themselves, since both are
  // read relative to the anchors.
  RectTransform& AddRect(GameObject& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot) {
    RectTransform& rt =
        engine.CreateObject("Panel", &parent.transform()).AddComponent<RectTransform>();
    rt.anchorMin = anchorMin;
    rt.anchorMax = anchorMax;
    rt.pivot = pivot;
    return rt;
  }
  // Declared before the engine, so it records the size first and, as members are destroyed in
  // reverse order, restores it after the engine is gone.
  test::ScreenSizeGuard screen;
  Engine engine;
  GameObject& canvas = MakePixelCanvas(engine);  // 1280 x 720 canvas units = pixels
};

TEST_F(RectTransformTest, OffsetsFollowTheAnchorsAndPivot) {
  // Row one by hand: the anchor lies at (640, 360), and offsetMin is the position less pivot times
  // size, 10 - 100 = -90 and 20 - 50 = -30, giving a screen corner of (550, 330). In the row
  // stretched both ways sizeDelta is added to the parent's size: 1280 - 30 = 1250 wide and 720 -
  // 160 = 560 high.
  const struct {
    const char* what;
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Vec2 offsetMin, offsetMax;
    Rect screen;
  } cases[] = {
      {"fixed, centred",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {10, 20},
       {200, 100},
       {-90, -30},
       {110, 70},
       {550, 330, 200, 100}},
      {"fixed, top-left pivot at the top-left corner",
       {0, 1},
       {0, 1},
       {0, 1},
       {30, -40},
       {200, 100},
       {30, -140},
       {230, -40},
       {30, 580, 200, 100}},
      {"stretched both ways",
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {-5, 70},
       {-30, -160},
       {10, 150},
       {-20, -10},
       {10, 150, 1250, 560}},
      {"stretched across the bottom",
       {0, 0},
       {1, 0},
       {0.5f, 0},
       {0, 0},
       {-40, 120},
       {20, 0},
       {-20, 120},
       {20, 0, 1240, 120}},
  };
  for (const auto& c : cases) {
    RectTransform& rt = AddRect(canvas, c.anchorMin, c.anchorMax, c.pivot);
    rt.anchoredPosition = c.anchoredPosition;
    rt.sizeDelta = c.sizeDelta;
    EXPECT_EQ(rt.offsetMin(), c.offsetMin) << c.what;
    EXPECT_EQ(rt.offsetMax(), c.offsetMax) << c.what;
    ExpectRect(rt.ScreenRect(), c.screen, c.what);

    // Writing the offsets back onto a blank rectangle with the same anchors rebuilds it.
    RectTransform& rebuilt = AddRect(canvas, c.anchorMin, c.anchorMax, c.pivot);
    // The order matters to the check: offsetMin is written last, so its setter has to adjust both
    // position and size to leave the offsetMax already written where it was.
    rebuilt.set_offsetMax(c.offsetMax);
    rebuilt.set_offsetMin(c.offsetMin);
    EXPECT_EQ(rebuilt.offsetMax(), c.offsetMax) << c.what << ": setting offsetMin moved offsetMax";
    EXPECT_EQ(rebuilt.anchoredPosition, c.anchoredPosition) << c.what;
    EXPECT_EQ(rebuilt.sizeDelta, c.sizeDelta) << c.what;
  }
}

TEST_F(RectTransformTest, StretchedRectangleFollowsItsParentAndScreen) {
  GameObject& panel = MakeBox(engine, canvas, "Panel", 100, 50, 400, 300);
  RectTransform& inner = AddRect(panel, {0, 0}, {1, 1}, {0.5f, 0.5f});
  inner.sizeDelta = {-20, -20};  // 10 units of margin all round
  // The local rectangle is measured from its own pivot: half of 380 x 280 puts the corner at
  // (-190, -140). On screen it is the panel's corner plus the margin, (100 + 10, 50 + 10).
  ExpectRect(inner.rect(), {-190, -140, 380, 280}, "local");
  ExpectRect(inner.ScreenRect(), {110, 60, 380, 280}, "screen");

  panel.transform().set_localScale({0.5f, 0.5f, 1});  // about the panel's lower-left pivot
  // Scaling halves the margin along with the size: 100 + 10 * 0.5 = 105 across and 50 + 5 = 55 up.
  ExpectRect(inner.ScreenRect(), {105, 55, 190, 140}, "scaled parent");
  ExpectRect(inner.rect(), {-190, -140, 380, 280}, "the local rectangle ignores scale");

  Screen::SetSize(1920, 1080);  // the canvas, and all stretched below it, follow the screen
  RectTransform& full = AddRect(canvas, {0, 0}, {1, 1}, {0.5f, 0.5f});
  full.sizeDelta = {};
  ExpectRect(full.ScreenRect(), {0, 0, 1920, 1080}, "full screen");
}

TEST_F(RectTransformTest, CanvasScalesToTheScreenMatchingWidthOrHeight) {
  Canvas& scaled = engine.CreateObject("Scaled").AddComponent<Canvas>();
  scaled.referenceResolution = {1280, 720};
  // At 2560 x 720 the width ratio is 2 and the height ratio 1. Match 0 takes the first, match 1
  // the second, and 0.5 their geometric mean, sqrt(2 * 1), not the average 1.5.
  const struct {
    int width, height;
    float match, scale;
  } cases[] = {
      {1280, 720, 0.5f, 1},
      {2560, 1440, 0.5f, 2},
      {2560, 720, 0, 2},
      {2560, 720, 1, 1},
      {2560, 720, 0.5f, std::sqrt(2.0f)},
      {640, 720, 0.5f, std::sqrt(0.5f)},
  };
  for (const auto& c : cases) {
    Screen::SetSize(c.width, c.height);
    scaled.matchWidthOrHeight = c.match;
    EXPECT_NEAR(scaled.scaleFactor(), c.scale, 1e-4f)
        << c.width << "x" << c.height << " match " << c.match;
    // The canvas area is the screen divided by the scale, so at scale 2 a 2560 x 1440 screen still
    // measures 1280 x 720 units.
    ExpectRect(scaled.rect(), {0, 0, c.width / c.scale, c.height / c.scale}, "canvas area");
  }
  // A corner button keeps its reference size in canvas units and its corner on screen.
  Screen::SetSize(2560, 1440);
  scaled.matchWidthOrHeight = 0.5f;
  RectTransform& corner =
      engine.CreateObject("Corner", &scaled.transform()).AddComponent<RectTransform>();
  corner.anchorMin = corner.anchorMax = corner.pivot = {1, 1};
  corner.sizeDelta = {100, 50};
  // At scale 2 the 100 x 50 units cover 200 x 100 pixels, ending at the screen's top-right corner:
  // 2560 - 200 = 2360 and 1440 - 100 = 1340.
  ExpectRect(corner.ScreenRect(), {2360, 1340, 200, 100}, "corner");

  scaled.referenceResolution = {0, 720};  // unusable settings fall back to one-to-one
  EXPECT_EQ(scaled.scaleFactor(), 1);
}

TEST_F(RectTransformTest, WorldSpaceCanvasIsSizedByItselfAndOffScreen) {
  GameObject& label = engine.CreateObject("Label");
  label.AddComponent<Canvas>().renderMode = CanvasRenderMode::WorldSpace;
  RectTransform& rt = label.AddComponent<RectTransform>();
  // With no screen to fill, the canvas takes its size from this sizeDelta. Centred on the pivot, 4
  // x 2 starts at (-2, -1), and the stretched child with no size delta gets the same rectangle.
  rt.sizeDelta = {4, 2};
  RectTransform& child = AddRect(label, {0, 0}, {1, 1}, {0.5f, 0.5f});
  child.sizeDelta = {};
  ExpectRect(rt.rect(), {-2, -1, 4, 2}, "world canvas");
  ExpectRect(child.rect(), {-2, -1, 4, 2}, "stretched child");
  EXPECT_FALSE(child.IsOnScreen());
  EXPECT_TRUE(AddRect(canvas, {0, 0}, {1, 1}, {0, 0}).IsOnScreen());
}

}  // namespace
}  // namespace dz
