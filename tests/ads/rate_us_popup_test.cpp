// The rating panel built in code: it opens by itself once per install after a minute of play
// counted while it is closed; low ratings thank, high ones end it for good.
#include "ads/rate_us_popup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "analytics/analytics_world.h"
#include "analytics/jorv_analysis_manager.h"
#include "flow/menu_test_scene.h"
#include "platform/core/engine.h"
#include "platform/storage/prefs.h"

namespace dz::test {
namespace {

class RateUsPopupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.engine().CreateObject("Analytics").AddComponent<JorvAnalysisManager>();
    world.engine().RunFor(3);  // the facade is ready to send
  }
  RateUsPopup& Make() {
    Engine& e = world.engine();
    root = &e.CreateObject("RateUs");
    auto child = [&](const char* name) {
      GameObject& go = e.CreateObject(name);
      go.transform().SetParent(&root->transform(), false);
      go.SetActive(false);
      return &go;
    };
    GameObject* bg = child("BG");
    GameObject* panel = child("Panel");
    GameObject* thanks = child("Thanks");
    std::vector<Ref<GameObject>> stars;
    for (int i = 0; i < 5; ++i) stars.emplace_back(child("Star"));
    RateUsPopup& popup = root->AddComponent<RateUsPopup>();
    popup.rateUsBG = bg;
    popup.rateUsPanel = panel;
    popup.thankYouPanel = thanks;
    popup.stars = stars;
    return popup;
  }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const AnalyticsEvent& ev : world.Events()) names.push_back(ev.name);
    return names;
  }
  int LitStars(const RateUsPopup& popup) {
    int n = 0;
    for (const Ref<GameObject>& s : popup.stars) n += s->activeSelf();
    return n;
  }

  AnalyticsWorld world;
  GameObject* root = nullptr;
};

TEST_F(RateUsPopupTest, OpensOnceAfterAMinuteAndLowRatingsThankThePlayer) {
  RateUsPopup& popup = Make();
  world.engine().RunFor(59);
  EXPECT_FALSE(popup.rateUsPanel->activeSelf());
  world.engine().RunFor(1.1);
  ASSERT_TRUE(popup.rateUsPanel->activeSelf());
  EXPECT_TRUE(RateUsPopup::IsFirstTimeRateUsDisplayed());

  popup.StarClick(2);
  EXPECT_EQ(LitStars(popup), 3);
  world.engine().RunFor(0.6);
  EXPECT_FALSE(popup.rateUsPanel->activeSelf());
  EXPECT_TRUE(popup.thankYouPanel->activeSelf());
  EXPECT_FALSE(RateUsPopup::IsRated());
  const auto names = Names();
  EXPECT_NE(std::find(names.begin(), names.end(), "Rate_US_Less_Then_4"), names.end());

  // Closed again, it never opens by itself a second time.
  popup.thankYouPanel->SetActive(false);
  popup.rateUsBG->SetActive(false);
  world.engine().RunFor(130);
  EXPECT_FALSE(popup.rateUsPanel->activeSelf());
}

TEST_F(RateUsPopupTest, FiveStarsRateForGood) {
  RateUsPopup& popup = Make();
  popup.ShowRateUI();
  popup.StarClick(4);
  EXPECT_EQ(LitStars(popup), 5);
  world.engine().RunFor(1.2);
  EXPECT_TRUE(RateUsPopup::IsRated());
  const auto names = Names();
  EXPECT_NE(std::find(names.begin(), names.end(), "Rate_US_5_Star"), names.end());
  EXPECT_EQ(world.engine().Find("RateUs"), nullptr);
  // A later run: the panel goes as soon as it is made.
  Make();
  world.engine().RunFor(0.1);
  EXPECT_EQ(world.engine().Find("RateUs"), nullptr);
}

// The end screens stop the game (time scale 0.001) and the pause panel stops it for good: a
// rating given over them is still thanked, or ends the panel, as over a running game.
TEST_F(RateUsPopupTest, ARatingOverAStoppedGameIsAnsweredAllTheSame) {
  for (const float timeScale : {1.f, 0.001f, 0.f}) {
    SCOPED_TRACE(timeScale);
    Prefs::DeleteAll();
    Time::set_timeScale(timeScale);
    RateUsPopup& low = Make();
    low.ShowRateUI();
    low.StarClick(1);
    world.engine().RunFor(0.6);
    EXPECT_TRUE(low.thankYouPanel->activeSelf());
    EXPECT_FALSE(low.rateUsPanel->activeSelf());
    Destroy(root);
    world.engine().RunFor(0.1);

    RateUsPopup& high = Make();
    high.ShowRateUI();
    high.StarClick(4);
    world.engine().RunFor(1.2);
    EXPECT_EQ(world.engine().Find("RateUs"), nullptr);
  }
  Time::set_timeScale(1);
}

// The gameplay HUD's panel: its stars and close button are wired.
TEST(RateUsPanel, TheGameplayHudsPanelOpensAfterAMinuteAndThanksForLowRatings) {
  ShippedGame game{"GamePlay"};
  game.RunFor(61);
  ASSERT_TRUE(game.IsShown("Canvas/RateUs/BG/Panel"));
  ASSERT_TRUE(game.Click("Canvas/RateUs/BG/Panel/Star1"));
  EXPECT_TRUE(game.IsShown("Canvas/RateUs/BG/Panel/Star1/Lit"));
  EXPECT_FALSE(game.IsShown("Canvas/RateUs/BG/Panel/Star2/Lit"));
  game.RunFor(0.6);
  ASSERT_TRUE(game.IsShown("Canvas/RateUs/BG/Thanks"));
  ASSERT_TRUE(game.Click("Canvas/RateUs/BG/Thanks/CloseButton"));
  EXPECT_FALSE(game.IsShown("Canvas/RateUs/BG"));
}

}  // namespace
}  // namespace dz::test
