// The loading screens, in the scenes the game ships: each hides everything beneath it, shows
// its bar, its percentage and a tip from the content, all clear of the adverts and of the
// system's dialogs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "flow/loading_tips.h"
#include "flow/menu_test_scene.h"
#include "platform/camera/camera.h"
#include "platform/device/system_dialogs.h"
#include "platform/ui/advert_areas.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_order.h"
#include "platform/ui/image.h"
#include "platform/ui/raycast.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_test_scene.h"

namespace dz {
namespace {

// Every loading screen: the scene it stands in, its path there, its title's name and a
// pop-up of a later sibling already up when it shows (the rating panel's shade), or none.
const struct LoadingScreen {
  const char* scene;
  const char* panel;
  const char* title;
  const char* popUp;
} kScreens[] = {
    {"Splash", "Canvas/Splash", "Title", nullptr},
    {"MainMenu", "Canvas/FakeLoading", "Title", nullptr},
    {"MainMenu", "Canvas/LoadingPanel", "Title", nullptr},
    {"GamePlay", "Canvas/LoadingMenu", "Label", "Canvas/RateUs/BG"},
    {"GamePlay", "Canvas/LoadingGameplay", "Label", "Canvas/RateUs/BG"},
};

// Screens a player meets: the window, a landscape phone (shrunk to the screen), larger ones.
const struct {
  int width, height;
} kSizes[] = {{1280, 720}, {2160, 972}, {1920, 1080}, {2400, 1080}};

bool IsUnder(const GameObject& object, const GameObject& ancestor) {
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    if (&t->gameObject() == &ancestor) return true;
  }
  return false;
}

bool Overlaps(const Rect& a, const Rect& b) {
  return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

// The objects the HUD draws, in its drawing order (canvases bottom first, parents before
// children, earlier siblings first): those with a shown image or text.
void CollectDrawn(const GameObject& object, std::vector<const GameObject*>& out) {
  if (!object.activeInHierarchy()) return;
  const Image* image = object.GetComponent<Image>();
  const Text* text = object.GetComponent<Text>();
  if ((image && image->enabled() && image->color.a > 0) ||
      (text && text->enabled() && !text->text.empty()))
    out.push_back(&object);
  const Transform& t = object.transform();
  for (int i = 0; i < t.childCount(); ++i) CollectDrawn(t.GetChild(i)->gameObject(), out);
}

// Shown, each screen covers the whole screen with an opaque back that takes every tap, and
// nothing of its scene, on its canvas or another, is drawn over it; its title, bar,
// percentage and tip lie on the screen, clear of the banner and the medium rectangle, and
// the bar and percentage below where a system dialog stands.
TEST(LoadingScreensTest, EachCoversTheScreenAboveEverythingWithItsPartsInView) {
  test::ScreenSizeGuard screenGuard;
  for (const LoadingScreen& screen : kScreens) {
    SCOPED_TRACE(screen.panel);
    test::ShippedGame game{screen.scene};
    GameObject& panel = game.Object(screen.panel);
    if (screen.popUp) game.Object(screen.popUp).SetActive(true);
    panel.SetActive(true);
    game.RunFor(0.1);
    ASSERT_EQ(game.SceneName(), screen.scene);
    const Image& back = *panel.GetComponent<Image>();
    EXPECT_FLOAT_EQ(back.color.a, 1);

    std::vector<const GameObject*> drawn;
    WalkScreenCanvases(game.engine(), CanvasWalk::BottomFirst, [&](Canvas& canvas) {
      CollectDrawn(canvas.gameObject(), drawn);
      return false;
    });
    const auto at = std::find(drawn.begin(), drawn.end(), &panel);
    ASSERT_NE(at, drawn.end());
    for (auto later = at; later != drawn.end(); ++later) {
      EXPECT_TRUE(IsUnder(**later, panel))
          << (*later)->name() << " is drawn over the loading screen";
    }

    for (const auto& size : kSizes) {
      SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
      Screen::SetSize(size.width, size.height);
      const float w = static_cast<float>(size.width), h = static_cast<float>(size.height);
      for (float x : {1.0f, w * 0.1f, w * 0.5f, w * 0.9f, w - 1}) {
        for (float y : {1.0f, h * 0.1f, h * 0.5f, h * 0.9f, h - 1}) {
          const UiHit hit = UiRaycastHit(game.engine(), {x, y});
          ASSERT_NE(hit.object, nullptr) << x << " " << y;
          EXPECT_TRUE(IsUnder(*hit.object, panel)) << hit.object->name() << " at " << x << " " << y;
        }
      }
      const Rect banner = BannerArea(w, h), mrec = MRecArea(w, h);
      const float dialogsLowest = h * kDialogClearBottomShare;  // from the bottom
      for (const char* part : {screen.title, "Bar", "Bar/Percent", "Tip"}) {
        SCOPED_TRACE(part);
        const Rect r = game.Get<RectTransform>(std::string(screen.panel) + "/" + part).ScreenRect();
        EXPECT_TRUE(r.xMin() >= 0 && r.yMin() >= 0 && r.xMax() <= w && r.yMax() <= h);
        EXPECT_FALSE(Overlaps(r, banner));
        EXPECT_FALSE(Overlaps(r, mrec));
        if (part != screen.title) {
          EXPECT_LE(r.yMax(), dialogsLowest);
        }
      }
    }
  }
}

// The bar and the percentage follow the fill from empty to full, each time the screen shows.
TEST(LoadingScreensTest, TheBarAndThePercentageFollowTheFill) {
  test::ShippedGame game{"GamePlay"};
  GameObject& panel = game.Object("Canvas/LoadingGameplay");
  const Image& fill = game.Get<Image>("Canvas/LoadingGameplay/Bar/Fill");
  const Text& percent = game.Get<Text>("Canvas/LoadingGameplay/Bar/Percent");
  panel.SetActive(true);
  game.RunFor(1.5);  // half of its three seconds
  EXPECT_NEAR(fill.fillAmount, 0.5f, 0.02f);
  const int shown = std::stoi(percent.text);
  EXPECT_NEAR(shown, 50, 2);
  EXPECT_EQ(percent.text, std::to_string(shown) + "%");
  panel.SetActive(false);
  panel.SetActive(true);  // shown again: empty
  EXPECT_EQ(fill.fillAmount, 0);
  EXPECT_EQ(percent.text, "0%");
}

// Each showing shows a tip of the content's list, a different one from the showing before.
TEST(LoadingScreensTest, EachShowingShowsTheNextOfTheContentsTips) {
  const std::span<const std::string> tips = LoadingTips();
  ASSERT_GE(tips.size(), 2u);
  test::ShippedGame game{"MainMenu"};
  GameObject& panel = game.Object("Canvas/FakeLoading");
  const Text& tip = game.Get<Text>("Canvas/FakeLoading/Tip");
  std::string last;
  for (int showing = 0; showing < 3; ++showing) {
    SCOPED_TRACE(showing);
    panel.SetActive(true);
    EXPECT_FALSE(tip.text.empty());
    EXPECT_NE(std::find(tips.begin(), tips.end(), tip.text), tips.end()) << tip.text;
    EXPECT_NE(tip.text, last);
    last = tip.text;
    panel.SetActive(false);
  }
}

TEST(LoadingScreensTest, TheTipsAreTakenRoundAndRound) {
  const std::vector<std::string> tips{"a", "b", "c"};
  const struct {
    unsigned showing;
    const char* tip;
  } cases[] = {{0, "a"}, {2, "c"}, {3, "a"}, {4, "b"}, {4294967295u, "a"}};
  for (const auto& c : cases) EXPECT_EQ(LoadingTipAt(tips, c.showing), c.tip) << c.showing;
  EXPECT_EQ(LoadingTipAt({}, 5), "");
}

}  // namespace
}  // namespace dz
