/*
 * Plays adverts from a scripted network against the mediation controller and checks rewards, time
 * caps, retry delays, start-up order and MREC placement. Each test builds an AdsWorld whose JSON
 * sets fill, latency and duration per format, starts the controller on it and then moves time on
 * with RunFor, so the order of requests and runs is the scenario itself. Results are read from
 * controller fields, the network's full-screen state and captured log text. AdsWorld resets the
 * shared statics when it is built and when it goes, so a test changes them only after constructing
 * it.
 */
#include "ads/ad_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "ads/ads_world.h"
#include "platform/foundation/log.h"

namespace dz::test {
namespace {

using nlohmann::json;

// One rewarded request through the facade, as the HUD's cash button makes it.
struct RewardProbe {
  int calls = 0;
  bool wasOnMainThread = true;
  bool wasAfterClose = true;
  // The thread that calls this counts as the main one, so it has to be called there. The returned
  // callback points at the probe and the network, and both must outlive it. The flags start true
  // and one bad call turns them false for good; with no call at all they stay true, which is why
  // the call count is checked beside them.
  std::function<void()> Callback(AdNetwork& network) {
    const std::thread::id main = std::this_thread::get_id();
    return [this, main, &network] {
      ++calls;
      wasOnMainThread = wasOnMainThread && std::this_thread::get_id() == main;
      wasAfterClose = wasAfterClose && !network.FullScreen();
    };
  }
};

TEST(AdControllerRewarded, TheRewardIsPaidOnceOnTheMainThreadAfterTheCloseAndOnlyWhenEarned) {
  struct Case {
    const char* name;
    json rewarded;
    bool isWatchedToEnd;
    int paid;
    bool noAdvertTold;
  };
  const Case cases[] = {
      {"filled and watched", {{"fill", 1}, {"duration", 5}}, true, 1, false},
      {"closed early", {{"fill", 1}, {"duration", 5}}, false, 0, false},
      {"no fill", {{"fill", 0}}, true, 0, true},
      {"never answers", {{"fill", 0}, {"failure", "NoAnswer"}}, true, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // With autoClose off, the test decides when the advert closes and so whether the reward has
    // been earned by then.
    AdsWorld ads(json{{"rewarded", c.rewarded}}, /*autoClose=*/false);
    AdController& controller = ads.StartController();
    AdsManager& facade = ads.Facade();
    int noAdvert = 0;
    AdController::noRewardedVideoMethod.Add([&noAdvert] { ++noAdvert; });
    ads.RunFor(3);  // loaded, and past the rewarded advert's minimum age
    RewardProbe probe;
    // The facade asks only when one is ready; the controller tells the player otherwise.
    if (controller.IsRewardedAdAvailable()) {
      facade.ShowRewardedAd("cash_get_btn", probe.Callback(ads.network()));
    } else {
      facade.ShowRewardedAd("cash_get_btn", probe.Callback(ads.network()));  // does nothing
      controller.ShowRewardedAd(probe.Callback(ads.network()), "cash_get_btn");
    }
    // The advert lasts 5 s: 6 s passes its end and earns the reward, 2 s closes it short.
    ads.RunFor(c.isWatchedToEnd ? 6 : 2);
    ads.network().CloseFullScreen();
    ads.RunFor(1);
    ads.network().CloseFullScreen();  // a second close pays nothing more
    ads.RunFor(1);
    EXPECT_EQ(probe.calls, c.paid);
    EXPECT_TRUE(probe.wasOnMainThread);
    EXPECT_TRUE(probe.wasAfterClose);
    EXPECT_EQ(noAdvert > 0, c.noAdvertTold);
    EXPECT_EQ(Time::timeScale(), 1.f);
  }
}

// The controller keeps one reward callback. The first request puts the 5 s advert up; the second
// finds none ready but still replaces the callback, so when that same advert closes by itself
// within the 7 s, the second caller is paid.
TEST(AdControllerRewarded, OfTwoRequestsBeforeTheCloseOnlyTheSecondIsPaid) {
  AdsWorld ads(json{{"rewarded", {{"duration", 5}}}});
  AdController& controller = ads.StartController();
  ads.RunFor(3);
  int first = 0, second = 0;
  controller.ShowRewardedAd([&first] { ++first; }, "a");
  controller.ShowRewardedAd([&second] { ++second; }, "b");  // none ready now; it replaces the first
  ads.RunFor(7);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

// NoAnswer leaves the load pending, so no network event can clear the loading flag. A watchdog on
// engine time would clear it during the 90 s freeze; on game time it has seen 1 s by then and
// needs part of the 61 s that follow.
TEST(AdControllerRewarded, TheLoadWatchdogRunsOnGameTime) {
  AdsWorld ads(json{{"rewarded", {{"fill", 0}, {"failure", "NoAnswer"}}}});
  AdController& controller = ads.StartController();
  ads.RunFor(1);
  ASSERT_TRUE(controller.isRewardedAdisbeingLoaded);
  Time::set_timeScale(0);
  ads.RunFor(90);
  EXPECT_TRUE(controller.isRewardedAdisbeingLoaded)
      << "the watchdog counted while the game stood still";
  Time::set_timeScale(1);
  ads.RunFor(61);
  EXPECT_FALSE(controller.isRewardedAdisbeingLoaded);
}

TEST(AdControllerRewarded, RemovingAdvertsKeepsRewardedAdvertsAndStopsInterstitials) {
  AdsWorld ads;
  AdController& controller = ads.StartController();
  AdsManager& facade = ads.Facade();
  ads.RunFor(3);
  facade.RemoveAds();
  EXPECT_FALSE(controller.IsInterstitialAdAvailable());
  int paid = 0;
  facade.ShowRewardedAd("bas_lock", [&paid] { ++paid; });
  ads.RunFor(7);
  EXPECT_EQ(paid, 1);
}

// One closed interstitial starts the cap for both interstitials and app-open adverts. Shown at 3 s
// and closed at about 4 s, it has used about 1 s of the delay when the refusal is checked at 5 s;
// a further full delay then passes the limit with that second to spare.
TEST(AdControllerCaps, AClosedInterstitialCapsTheNextOneByTheRemoteDelayOnEngineTime) {
  AdsWorld ads(json{{"interstitial", {{"duration", 1}}}});
  AdController& controller = ads.StartController();
  ads.RunFor(3);
  LogCapture log;
  controller.ShowAd(AdType::INTERSTITIAL, "first", nullptr);
  ads.RunFor(2);  // shown and closed
  ASSERT_EQ(log.Count("-------- Interstitial dismissed --------"), 1);
  EXPECT_FALSE(controller.IsInterTimeComplete());
  controller.ShowInterstitial("too soon");
  EXPECT_EQ(log.Count("--------Not Showing Inter Due To Time Capping.--------"), 1);
  EXPECT_FALSE(controller.IsAppOpenTimeComplete());
  ads.RunFor(JorvRemoteConfig::adDelayTime_sdk);
  EXPECT_TRUE(controller.IsInterTimeComplete());
  EXPECT_TRUE(controller.IsAppOpenTimeComplete());
}

// The wait after failure n is 2 to the power n, held at 64 s from the sixth on. Latency is 0, so
// the gaps between failure lines are the waits alone.
TEST(AdControllerRetries, FailedLoadsWaitTwoToTheAttemptsUpToSixtyFourSeconds) {
  struct Case {
    const char* format;
    const char* failureLine;
  };
  const Case cases[] = {
      {"interstitial", "-------- Interstitial failed to load with error code: NoFill --------"},
      {"rewarded", "-------- Rewarded ad failed to load with error code: NoFill --------"},
      {"banner", "-------- Banner ad failed to load with error code: NoFill --------"},
      {"appOpen", "=============> Load Failed App Open Ads <==============="},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    AdsWorld ads(json{{c.format, {{"fill", 0}, {"latency", 0}}}});
    // Capturing begins before the controller starts, so the first failure of the formats that load
    // by themselves is not missed.
    LogCapture log;
    AdController& controller = ads.StartController();
    ads.RunFor(0.05);
    // The banner's series begins with this request; the other three formats are loaded by the
    // start itself.
    if (std::string(c.format) == "banner") controller.LoadBanner();
    // The seven waits add up to 190 s and one more second is margin, so the run holds the first
    // failure and seven retries; an eighth retry would come only at 254 s.
    ads.RunFor(2 + 4 + 8 + 16 + 32 + 64 + 64 + 1);
    std::vector<double> failures;
    for (const LogRecord& r : log.Records()) {
      if (r.text == c.failureLine) failures.push_back(r.time);
    }
    // Stops here on a wrong count, because the loop below reads up to failures[7].
    ASSERT_EQ(failures.size(), 8u);
    const double expected[] = {2, 4, 8, 16, 32, 64, 64};
    for (size_t i = 0; i < 7; ++i) {
      EXPECT_NEAR(failures[i + 1] - failures[i], expected[i], 0.1) << "after failure " << i + 1;
    }
  }
}

TEST(AdControllerRetries, ASuccessResetsTheInterstitialSeriesButNotTheAppOpenOne) {
  AdsWorld ads(json{{"interstitial", {{"fill", 0}, {"latency", 0}}},
                    {"appOpen", {{"fill", 0}, {"latency", 0}}}});
  AdController& controller = ads.StartController();
  // With no latency the loads fail at about 0, 2 and 6 s, and the next try is not due before 14 s.
  ads.RunFor(7);  // three failures of each
  ASSERT_EQ(controller.interstitialRetryAttempt, 3);
  // Then a load that fills.
  AdEvent loaded;
  loaded.kind = AdEventKind::Loaded;
  loaded.format = AdFormat::Interstitial;
  // The event is handed straight to the controller, since this network never fills either format.
  controller.OnAdEvent(loaded);
  loaded.format = AdFormat::AppOpen;
  controller.OnAdEvent(loaded);
  EXPECT_EQ(controller.interstitialRetryAttempt, 0);
  EXPECT_EQ(controller.appOpenRetryAttempt, 3);
}

TEST(AdControllerStartUp, AppOpenComesFirstFromTheSecondLaunchOn) {
  for (const int launch : {1, 2}) {
    AdsWorld ads;
    // Has to be stored before the controller starts: the start reads it to tell a second launch
    // from a first, and leaves it at 1 in both cases.
    if (launch == 2) Prefs::SetInt("AppOpenSplash", 1);
    LogCapture log;
    AdController& controller = ads.StartController();
    EXPECT_EQ(controller.showMaxOpenAdOnSplashSecondTime, launch == 2);
    EXPECT_EQ(Prefs::GetInt("AppOpenSplash", 0), 1);
    EXPECT_EQ(AdConstants::getGameSession(), 1);
    ads.RunFor(0.1);
    // Positions in the log stand for the order of initialisation.
    int appOpen = -1, interstitial = -1;
    for (size_t i = 0; i < log.Records().size(); ++i) {
      const std::string& t = log.Records()[i].text;
      if (t == "-------- Initializing App Open Ad --------") appOpen = static_cast<int>(i);
      if (t == "-------- Initializing interstitial Ad --------") interstitial = static_cast<int>(i);
    }
    ASSERT_GE(appOpen, 0);
    EXPECT_EQ(appOpen < interstitial, launch == 2);
  }
}

TEST(AdControllerMrec, TheCustomPositionCentresTheBoxAndKeepsItOffTheBanner) {
  AdsWorld ads;
  AdController& c = ads.StartController();
  c.MrecPosition = AdController::CustomMrecPos::Bottom;
  c.useBannerHeightForMrecOffset = true;
  // At density 2 the 1080 by 1920 screen is 540 by 960 units. A 300 by 250 box is centred at (540
  // - 300) / 2 = 120, and with its top at 632 it ends at 882, leaving 78 units below it for the
  // banner.
  AdController::MrecPoint p = c.CustomMrecPosition(2, 1080, 1920, 0);
  EXPECT_FLOAT_EQ(p.y, 632);
  EXPECT_FLOAT_EQ(p.x, 120);
  c.MrecPosition = AdController::CustomMrecPos::Top;
  c.useBannerHeightForMrecOffset = false;
  EXPECT_FLOAT_EQ(c.CustomMrecPosition(2, 1080, 1920, 0).y, 70);
}

}  // namespace
}  // namespace dz::test
