#include "ads/jorv_admob.h"

#include <gtest/gtest.h>

#include "ads/ads_world.h"
#include "platform/foundation/log.h"

namespace dz::test {
namespace {

using nlohmann::json;

// Actions queued from any thread run on the main thread at the next frame, in the order they
// were queued; those still waiting when the object goes are dropped.
TEST(JorvAdmob, QueuedActionsRunInOrderOnTheMainThreadWhileTheObjectLives) {
  AdsWorld ads;
  JorvAdmob& second = ads.StartSecondSdk(json::object());
  ads.RunFor(0.5);  // started; the banner request of the start is through
  std::vector<int> ran;
  const std::thread::id main = std::this_thread::get_id();
  bool wasOffMain = false;
  std::thread other([&] {
    for (int i = 0; i < 3; ++i) {
      second.EnqueueOnMainThread([&, i] {
        ran.push_back(i);
        wasOffMain = wasOffMain || std::this_thread::get_id() != main;
      });
    }
  });
  other.join();
  EXPECT_TRUE(ran.empty()) << "nothing runs on the thread that queued it";
  ads.engine().Step(1.0 / 60);
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
  EXPECT_FALSE(wasOffMain);

  // Queued in the frame at whose end the object goes: the next frame finds it gone.
  MainThreadQueue::Post([&] {
    second.EnqueueOnMainThread([&] { ran.push_back(3); });
    ads.engine().Destroy(&second.gameObject());
  });
  ads.RunFor(0.5);
  EXPECT_EQ(ran.size(), 3u) << "an action of a destroyed object ran";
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
