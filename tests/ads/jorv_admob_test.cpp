/*
 * Runs the second advert SDK on a network of its own beside the mediation controller, and checks
 * its action queue, banner, banner height and app-open advert. The two affect each other: a
 * failing banner here brings up the mediation banner, and an app-open request made to the
 * controller is served here when the remote switch is on. Tests that need both start the
 * controller first.
 */
#include "ads/jorv_admob.h"

#include <gtest/gtest.h>

#include "ads/ads_world.h"
#include "platform/foundation/log.h"

namespace dz::test {
namespace {

using nlohmann::json;

TEST(JorvAdmob, QueuedActionsRunOnePerTickOnTheMainThread) {
  AdsWorld ads;
  JorvAdmob& second = ads.StartSecondSdk(json::object());
  ads.RunFor(0.5);  // started; the banner request of the start is through
  std::vector<double> ranAt;
  const std::thread::id main = std::this_thread::get_id();
  bool wasOffMain = false;
  std::thread other([&] {
    for (int i = 0; i < 3; ++i) {
      second.EnqueueOnMainThread([&] {
        ranAt.push_back(Time::S().realtimeSinceStartup);
        wasOffMain = wasOffMain || std::this_thread::get_id() != main;
      });
    }
  });
  // Joined before time moves on, so all three actions are waiting together and only the tick can
  // space them out.
  other.join();
  ads.RunFor(0.5);
  ASSERT_EQ(ranAt.size(), 3u);
  EXPECT_FALSE(wasOffMain);
  for (size_t i = 1; i < ranAt.size(); ++i) {
    // One action runs per 0.05 s tick. A tick that falls due between frames is noticed at the next
    // one, so a gap may reach 0.05 + 1/60, about 0.067 s.
    EXPECT_GE(ranAt[i] - ranAt[i - 1], 0.05 - 1e-6);
    EXPECT_LT(ranAt[i] - ranAt[i - 1], 0.05 + 1.0 / 60 + 1e-6);
  }
}

TEST(JorvAdmob, ItsBannerStandsInForTheMediationOneAndHandsOverWhileFailing) {
  for (const double fill : {1.0, 0.0}) {
    SCOPED_TRACE(fill);
    AdsWorld ads;
    AdController& controller = ads.StartController();
    ads.RunFor(0.1);
    LogCapture log;
    ads.StartSecondSdk(json{{"banner", {{"fill", fill}}}});
    // With no fill the failures come at about 0.5, 6, 11.5 and 17 s, which gives the four counted
    // below; a fifth would come at 22.5 s.
    ads.RunFor(18);  // answers after 0.5 s, and asked again 5 s after each failure
    EXPECT_EQ(ads.second().IsOnScreen(AdFormat::Banner), fill > 0);
    EXPECT_EQ(ads.network().IsOnScreen(AdFormat::Banner), fill == 0)
        << "the mediation banner takes over";
    EXPECT_EQ(controller.isBannerAdShowing, fill == 0);
    // A failing banner is asked for again every 5 s.
    EXPECT_EQ(log.Count("Banner failed to load"), fill > 0 ? 0 : 4);
  }
}

TEST(JorvAdmob, ACustomBannerHeightIsInDensityIndependentUnitsOnADenseScreen) {
  AdsWorld ads;
  JorvAdmob& second = ads.StartSecondSdk(json::object());
  second.screenDensity = 2.75f;
  second.bannerSize = BannerType::AnchoredBannerCustomHeight;
  // 100 units at density 2.75 make 275 pixels, while the height kept by the request below stays at
  // 100.
  EXPECT_EQ(second.GetBannerHeightDp(100), 275);  // pixels
  second.RequestBanner();
  EXPECT_EQ(second.bannerHeightDp, 100);
}

TEST(JorvAdmob, AppOpenIsPreferredWhenTheRemoteSwitchSaysSo) {
  AdsWorld ads;
  // Set after AdsWorld, whose constructor resets the remote config and would undo it.
  JorvRemoteConfig::use_admob_appOpen = true;
  AdController& controller = ads.StartController();
  ads.StartSecondSdk(json::object());
  ads.RunFor(3);
  LogCapture log;
  controller.ShowMediationAppOpen("AppOpenOnResume");
  ads.RunFor(0.2);
  EXPECT_TRUE(log.Contains("Showing app open ad."));
  EXPECT_EQ(ads.second().FullScreen(), AdFormat::AppOpen);
  EXPECT_FALSE(ads.network().FullScreen());
  EXPECT_TRUE(AdConstants::IsAdWasShowing);
}

}  // namespace
}  // namespace dz::test
