/*
 * Checks which rectangles are collected as HUD cover and when two rectangles count as overlapping.
 * The first test fills one canvas whose units are screen pixels, so the expected rectangles are
 * simply the numbers given to MakeBox.
 */
#include "platform/ui/hud_cover.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/engine.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/world_text.h"
#include "ui_test_scene.h"

namespace dz {
namespace {

// Only what the HUD draws covers the screen for the world labels.
TEST(HudCoverTest, CoversWhatTheHudDrawsOnly) {
  Engine engine;
  GameObject& canvas = test::MakePixelCanvas(engine);
  test::MakeBox(engine, canvas, "Cash", 520, 647, 240, 60).AddComponent<Image>();
  test::MakeBox(engine, canvas, "CashText", 530, 650, 200, 50).AddComponent<Text>().text = "$ 120";
  test::MakeBox(engine, canvas, "LookPad", 640, 0, 640, 720).AddComponent<Image>().color = {1, 1, 1, 0};
  test::MakeBox(engine, canvas, "EmptyNotice", 0, 300, 1280, 100).AddComponent<Text>();
  test::MakeBox(engine, canvas, "Closed", 0, 0, 400, 400).AddComponent<Image>();
  engine.Find("Closed")->SetActive(false);
  GameObject& faded = test::MakeBox(engine, canvas, "FadedPanel", 100, 100, 200, 200);
  faded.AddComponent<Image>();
  faded.AddComponent<CanvasGroup>().alpha = 0.0f;
  GameObject& unused = test::MakeBox(engine, canvas, "Unfilled", 100, 500, 100, 50);
  unused.AddComponent<Image>().fillAmount = 0.0f;

  std::vector<Rect> cover;
  CollectHudCover(engine, cover);
  // LookPad is fully transparent, EmptyNotice has no text, Closed is inactive, FadedPanel's group
  // has alpha 0 and Unfilled has fill 0, which leaves two boxes. Vectors compare in order, so they
  // must also come out in this order.
  const std::vector<Rect> expected = {{520, 647, 240, 60}, {530, 650, 200, 50}};
  EXPECT_EQ(cover, expected);
}

TEST(HudCoverTest, OverlapNeedsMoreThanAnEdge) {
  struct Case {
    Rect a, b;
    bool overlaps;
  };
  const Case cases[] = {
      {{0, 0, 10, 10}, {5, 5, 10, 10}, true},
      {{0, 0, 10, 10}, {10, 0, 10, 10}, false},  // side by side
      {{0, 0, 10, 10}, {2, 2, 3, 3}, true},      // inside
      {{0, 0, 10, 10}, {2, 2, 0, 3}, false},     // empty
      {{0, 0, 10, 10}, {0, 20, 10, 10}, false},
  };
  // Each pair is tried both ways round, since the answer must not depend on which rectangle comes
  // first.
  for (const Case& c : cases) {
    EXPECT_EQ(Overlaps(c.a, c.b), c.overlaps);
    EXPECT_EQ(Overlaps(c.b, c.a), c.overlaps);
  }
}

}  // namespace
}  // namespace dz
