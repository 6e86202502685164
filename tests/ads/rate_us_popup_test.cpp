// The rating panel built in code: it opens by itself once per install after a minute of play
// counted while it is closed (three in a first run), never over a table round, an advert or
// in a run without adverts; low ratings thank, high ones end it for good, closing is "later".
#include "ads/rate_us_popup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ads/ads_manager.h"
#include "ads/game_round.h"
#include "ads/star_shape.h"
#include "analytics/analytics_world.h"
#include "analytics/jorv_analysis_manager.h"
#include "flow/menu_test_scene.h"
#include "platform/core/engine.h"
#include "platform/input/input_service.h"
#include "platform/input/scripted_input_source.h"
#include "platform/storage/prefs.h"
#include "platform/ui/rect_transform.h"

namespace dz::test {
namespace {

class RateUsPopupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.engine().CreateObject("Analytics").AddComponent<JorvAnalysisManager>();
    world.engine().RunFor(3);  // the facade is ready to send
    Prefs::SetInt(RateUsPopup::kFirstRunPlayedKey, 1);  // a later run unless a test says not
  }
  void TearDown() override { GameRound::SetQuery(nullptr); }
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

TEST(RatingMoments, ThePanelOpensOnlyWhenNothingIsInTheWayAndTheWaitIsOver) {
  struct Case {
    const char* moment;
    RatingMoment at;
    bool opens;
  };
  const Case cases[] = {
      {"later run at 59 s", {.playedSeconds = 59, .firstRunDelaySeconds = 180}, false},
      {"later run at 61 s", {.playedSeconds = 61, .firstRunDelaySeconds = 180}, true},
      {"first run at 30 s", {true, 30, 180}, false},
      {"first run at 61 s", {true, 61, 180}, false},
      {"first run at 3 min", {true, 180, 180}, true},
      {"first run, no delay set, 59 s", {true, 59, 0}, false},
      {"first run, no delay set, 61 s", {true, 61, 0}, true},
      {"table game running", {.playedSeconds = 300, .isRoundUnderway = true}, false},
      {"ad break showing", {.playedSeconds = 300, .isAdvertInTheWay = true}, false},
      {"no ads", {.playedSeconds = 300, .areAdvertsOff = true}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RateUsPopup::MayOpen(c.at), c.opens) << c.moment;
  }
}

// The panel's own clock feeds the rules: it waits out a table round and a first run, and a
// run without adverts never shows it.
TEST_F(RateUsPopupTest, WaitsOutATableRoundAndTheFirstRunAndNeverOpensWithoutAdverts) {
  bool isSeated = true;
  GameRound::SetQuery([&] { return isSeated; });
  RateUsPopup& popup = Make();
  world.engine().RunFor(90);
  EXPECT_FALSE(popup.rateUsPanel->activeSelf()) << "seated at a table";
  isSeated = false;
  world.engine().RunFor(0.1);
  EXPECT_TRUE(popup.rateUsPanel->activeSelf()) << "up from the table";
  Destroy(root);

  Prefs::DeleteAll();
  RateUsPopup& first = Make();
  first.firstRunDelaySeconds = 150;
  world.engine().RunFor(149);
  EXPECT_FALSE(first.rateUsPanel->activeSelf()) << "first run";
  EXPECT_EQ(Prefs::GetInt(RateUsPopup::kFirstRunPlayedKey, 0), 0);
  world.engine().RunFor(1.1);
  EXPECT_TRUE(first.rateUsPanel->activeSelf());
  EXPECT_EQ(Prefs::GetInt(RateUsPopup::kFirstRunPlayedKey, 0), 1) << "the next run is a later one";
  Destroy(root);

  Prefs::DeleteAll();
  Prefs::SetInt(RateUsPopup::kFirstRunPlayedKey, 1);
  AdsManager::FindOrCreate().disableAds = true;
  RateUsPopup& noAds = Make();
  world.engine().RunFor(300);
  EXPECT_FALSE(noAds.rateUsPanel->activeSelf());
  EXPECT_FALSE(RateUsPopup::IsFirstTimeRateUsDisplayed());
}

// Closing is "later", as a low rating is: unrated, the clock restarted, not offered again.
TEST_F(RateUsPopupTest, ClosingPutsThePanelAwayUnrated) {
  RateUsPopup& popup = Make();
  world.engine().RunFor(61);
  ASSERT_TRUE(popup.rateUsPanel->activeSelf());
  popup.Close();
  EXPECT_FALSE(popup.rateUsPanel->activeSelf());
  EXPECT_FALSE(popup.rateUsBG->activeSelf());
  EXPECT_FALSE(RateUsPopup::IsRated());
  EXPECT_EQ(popup.timerCount, 0);
  world.engine().RunFor(130);
  EXPECT_FALSE(popup.rateUsPanel->activeSelf());
  EXPECT_NE(world.engine().Find("RateUs"), nullptr);
}

TEST(StarShape, IsAPointUpStarSymmetricAboutItsMiddleWithinItsBox) {
  const std::vector<StarSpan> spans = StarSpans(16, 0.45f);
  ASSERT_FALSE(spans.empty());
  float widest = 0;
  bool hasTwoLegs = false;
  for (size_t i = 0; i < spans.size(); ++i) {
    const StarSpan& s = spans[i];
    EXPECT_GE(s.xMin, 0);
    EXPECT_LE(s.xMax, 1);
    EXPECT_LT(s.xMin, s.xMax);
    EXPECT_GE(s.yMin, 0);
    EXPECT_LE(s.yMax, 1);
    widest = std::max(widest, s.xMax - s.xMin);
    if (i + 1 < spans.size() && spans[i + 1].yMin == s.yMin) {
      hasTwoLegs = true;
      EXPECT_NEAR(s.xMin, 1 - spans[i + 1].xMax, 1e-4f) << "the legs mirror each other";
    } else if (i == 0 || spans[i - 1].yMin != s.yMin) {
      EXPECT_NEAR(s.xMin + s.xMax, 1, 1e-4f) << "a single strip is centred";
    }
  }
  EXPECT_TRUE(hasTwoLegs) << "the bottom rows are the two lower points";
  const StarSpan& top = spans.back();
  EXPECT_LT(top.xMax - top.xMin, widest / 4) << "the top strip is the upper point";
}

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

// The gameplay HUD's panel: its stars and close buttons are wired.
TEST(RateUsPanel, TheGameplayHudsPanelOpensAfterAMinuteAndThanksForLowRatings) {
  ShippedGame game{"GamePlay", {{RateUsPopup::kFirstRunPlayedKey, 1}}};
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

// The stars light up to the one under the pointer, none when it is off them; the close
// button puts the panel away unrated.
TEST(RateUsPanel, TheStarsLightUpToTheOneUnderThePointerAndCloseHidesThePanel) {
  ShippedGame game{"GamePlay", {{RateUsPopup::kFirstRunPlayedKey, 1}}};
  ScriptedInputSource& pointer =
      game.engine().Service<InputService>().EmplaceSource<ScriptedInputSource>();
  game.RunFor(61);
  ASSERT_TRUE(game.IsShown("Canvas/RateUs/BG/Panel"));
  auto litCount = [&] {
    int lit = 0;
    for (int i = 0; i < 5; ++i) {
      lit += game.IsShown("Canvas/RateUs/BG/Panel/Star" + std::to_string(i) + "/Lit");
    }
    return lit;
  };
  for (int star = 0; star < 5; ++star) {
    const std::string path = "Canvas/RateUs/BG/Panel/Star" + std::to_string(star);
    pointer.SetMousePosition(game.Get<RectTransform>(path).ScreenRect().center());
    game.RunFor(0.1);
    EXPECT_EQ(litCount(), star + 1) << "pointer on star " << star;
  }
  pointer.SetMousePosition({1, 1});
  game.RunFor(0.1);
  EXPECT_EQ(litCount(), 0) << "pointer off the stars";

  ASSERT_TRUE(game.Click("Canvas/RateUs/BG/Panel/CloseButton"));
  EXPECT_FALSE(game.IsShown("Canvas/RateUs/BG"));
  EXPECT_FALSE(RateUsPopup::IsRated());
}

}  // namespace
}  // namespace dz::test
