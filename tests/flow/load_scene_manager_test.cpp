#include "flow/load_scene_manager.h"

#include <gtest/gtest.h>

#include <vector>

#include "flow/menu_test_scene.h"
#include "platform/ui/raycast.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_test_scene.h"

namespace dz {
namespace {

// The bar follows the slower of the load and the time shown; its text rounds halves to even.
TEST(LoadSceneManagerTest, HeldBackBarShowsTheSlowerOfLoadAndTime) {
  const struct {
    float progress, elapsed, delay;
    float shown;
    const char* text;
  } cases[] = {
      {0.9f, 0.5f, 4, 0.125f, "12<color=green>%</color>"},  // 12.5: down to even
      {0.9f, 1.5f, 4, 0.375f, "38<color=green>%</color>"},  // 37.5: up to even
      {0.9f, 2.5f, 4, 0.625f, "62<color=green>%</color>"},
      {0.45f, 3, 4, 0.5f, "50<color=green>%</color>"},      // a slow load holds the bar
      {0.9f, 6, 4, 1, "100<color=green>%</color>"},
      {0.6f, 1, 0, 0.6f / 0.9f, "67<color=green>%</color>"},  // no delay: the load alone
      {0, 1, 4, 0, "0<color=green>%</color>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.progress << " " << c.elapsed << " " << c.delay);
    const float shown = HeldBackLoadShown(c.progress, c.elapsed, c.delay);
    EXPECT_FLOAT_EQ(shown, c.shown);
    EXPECT_EQ(HeldBackLoadPercent(shown), c.text);
  }
}

// The first scene shows its bar rising with the time shown (the menu loads at once), and the
// main menu activates once the bar has run its four seconds after the first second.
TEST(SceneFlowTest, TheFirstSceneShowsItsBarThenTheMainMenu) {
  test::ShippedGame game{"Splash"};
  game.RunFor(2);  // about a second of the bar
  EXPECT_EQ(game.SceneName(), "Splash");
  const float shown = game.Get<Image>("Canvas/Splash/Bar/Fill").fillAmount;
  EXPECT_GT(shown, 0.2f);
  EXPECT_LT(shown, 0.3f);
  game.RunFor(3.2);
  EXPECT_EQ(game.SceneName(), "MainMenu");
  EXPECT_EQ(game.errorCount(), 0);
}

class MainMenuTest : public ::testing::Test {
 protected:
  test::ShippedGame game{"MainMenu"};
  LoadSceneManager& manager = *LoadSceneManager::Instance;
  bool Shown(const char* panel) { return game.IsShown(std::string("Canvas/") + panel); }
};

// A fill restarted before it completes opens only the second target.
TEST_F(MainMenuTest, ARestartedTimedPanelOpensOnlyItsNewTarget) {
  manager.FakeLoadCh(manager.ChairSelection);
  game.RunFor(4);
  manager.FakeLoadCh(manager.TableSelection);
  game.RunFor(5);  // past the first fill's end
  EXPECT_FALSE(Shown("ChairSelection"));
  EXPECT_FALSE(Shown("TableSelection"));
  EXPECT_TRUE(Shown("FakeLoading"));
  game.RunFor(3.5);
  EXPECT_FALSE(Shown("ChairSelection"));
  EXPECT_TRUE(Shown("TableSelection"));
  EXPECT_FALSE(Shown("FakeLoading"));
  EXPECT_EQ(game.Get<Text>("Canvas/FakeLoading/Bar/Percent").text, "100 %");
}

// Each menu button leads to its one next panel; the timed panel sits between mode and
// character and between character and chair.
TEST_F(MainMenuTest, EachButtonOpensItsNextPanel) {
  const struct {
    const char* button;
    double wait;
    const char* opens;
    const char* closes;
  } steps[] = {
      {"Menu/PlayButton", 0.1, "ModeSelection", "Menu"},
      {"ModeSelection/TimeModeButton", 0.1, "TimeSelection", "FakeLoading"},
      {"TimeSelection/TimeBackButton", 0.1, "ModeSelection", "TimeSelection"},
      {"ModeSelection/ModeBackButton", 0.1, "Menu", "ModeSelection"},
      {"Menu/PlayButton", 0.1, "ModeSelection", "Menu"},
      {"ModeSelection/ClassicModeButton", 0.1, "FakeLoading", "ModeSelection"},
      {nullptr, 8.1, "CharacterSelection", "FakeLoading"},
      {"CharacterSelection/BackButton", 3.1, "Menu", "CharacterSelection"},
      {"Menu/PlayButton", 0.1, "ModeSelection", "Menu"},
      {"ModeSelection/ClassicModeButton", 8.2, "CharacterSelection", "FakeLoading"},
      {"CharacterSelection/NextButton", 8.2, "ChairSelection", "CharacterSelection"},
      {"ChairSelection/BackButton", 0.1, "CharacterSelection", "ChairSelection"},
      {"CharacterSelection/NextButton", 8.2, "ChairSelection", "CharacterSelection"},
      {"ChairSelection/NextButton", 0.1, "TableSelection", "ChairSelection"},
      {"TableSelection/BackButton", 0.1, "ChairSelection", "TableSelection"},
      {"ChairSelection/NextButton", 0.1, "TableSelection", "ChairSelection"},
      {"TableSelection/NextButton", 0.1, "ChipSelection", "TableSelection"},
      {"ChipSelection/BackButton", 0.1, "TableSelection", "ChipSelection"},
      {"TableSelection/NextButton", 0.1, "ChipSelection", "TableSelection"},
      {"ChipSelection/NextButton", 0.1, "LoadingPanel", "Menu"},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.button ? s.button : "(wait)");
    if (s.button) {
      ASSERT_TRUE(game.Click(std::string("Canvas/") + s.button));
    }
    game.RunFor(s.wait);
    EXPECT_TRUE(Shown(s.opens));
    EXPECT_FALSE(Shown(s.closes));
  }
  EXPECT_EQ(game.SceneName(), "MainMenu");
  game.RunFor(5.2);  // 1 s, then the 4-s bar
  EXPECT_EQ(game.SceneName(), "GamePlay");
  EXPECT_EQ(game.errorCount(), 0);
}

// On landscape phone screens every button of every panel lies on the screen, apart from the
// panel's other buttons, and takes its own taps.
TEST_F(MainMenuTest, LandscapeLayoutKeepsEachPanelsButtonsApartAndTappable) {
  const char* const panels[] = {"Menu", "ModeSelection", "TimeSelection", "CharacterSelection",
                                "ChairSelection", "TableSelection", "ChipSelection"};
  test::ScreenSizeGuard screenGuard;
  for (const char* name : panels) game.Object(std::string("Canvas/") + name).SetActive(false);
  for (const char* name : panels) {
    SCOPED_TRACE(name);
    GameObject& panel = game.Object(std::string("Canvas/") + name);
    panel.SetActive(true);
    std::vector<Button*> buttons;
    panel.GetComponentsInChildren<Button>(buttons);
    EXPECT_GE(buttons.size(), 1u);
    for (const auto& [width, height] : {std::pair{2400, 1080}, {1920, 1080}, {1280, 720}}) {
      SCOPED_TRACE(testing::Message() << width << "x" << height);
      Screen::SetSize(width, height);
      std::vector<Rect> rects;
      for (Button* b : buttons) {
        const Rect r = b->gameObject().GetComponent<RectTransform>()->ScreenRect();
        const std::string& what = b->gameObject().name();
        EXPECT_TRUE(r.xMin() >= 0 && r.yMin() >= 0 && r.xMax() <= width && r.yMax() <= height)
            << what;
        for (const Rect& o : rects) {
          EXPECT_TRUE(r.xMax() <= o.xMin() || o.xMax() <= r.xMin() || r.yMax() <= o.yMin() ||
                      o.yMax() <= r.yMin())
              << what;
        }
        rects.push_back(r);
        EXPECT_EQ(UiRaycast(game.engine(), r.center()), b) << what;
      }
    }
    panel.SetActive(false);
  }
}

}  // namespace
}  // namespace dz
