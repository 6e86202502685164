/*
 * Drives AdController against a scripted advert network and checks what it pays, logs, counts and
 * retries. Each test builds an AdsWorld from JSON that says how a format fills, fails or stays
 * silent, starts the controller, and moves time on with RunFor. Results are read from callbacks,
 * public flags and counters, and captured log lines, so changing a log text breaks tests here.
 * Some state is static or global, such as fullScreenShown, the time scale and the pause query, and
 * tests that change the last two put them back.
 */
#include "ads/ad_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <thread>

#include "ads/ads_world.h"
#include "ads/game_pause.h"
#include "platform/foundation/log.h"

namespace dz::test {
namespace {

using nlohmann::json;

// Every key not listed falls through to AppOpen, so a misspelt key shows up as a wrong expected
// log line, not as an error here.
AdFormat FormatOf(const std::string& key) {
  if (key == "banner") return AdFormat::Banner;
  if (key == "mrec") return AdFormat::MRec;
  if (key == "interstitial") return AdFormat::Interstitial;
  if (key == "rewarded") return AdFormat::Rewarded;
  return AdFormat::AppOpen;
}

// One rewarded request through the facade, as the HUD's cash button makes it.
struct RewardProbe {
  // Both flags start true and are and-ed on each call, so one bad call sticks. With no calls they
  // stay true and prove nothing, which is why the count is checked too.
  int calls = 0;
  bool wasOnMainThread = true;
  bool wasAfterClose = true;
  // The callback keeps a pointer to this probe and a reference to the network, so both must
  // outlive it. The main thread is taken to be the one that calls Callback.
  std::function<void()> Callback(AdNetwork& network) {
    const std::thread::id main = std::this_thread::get_id();
    return [this, main, &network] {
      ++calls;
      wasOnMainThread = wasOnMainThread && std::this_thread::get_id() == main;
      wasAfterClose = wasAfterClose && !network.FullScreen();
    };
  }
};

// Each row pairs a network behaviour with the expected number of payments and whether the player
// is told that there is no advert.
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
    // With automatic closing off, the test decides when the advert closes and so whether it was
    // watched to its end.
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
      // Had the facade acted here, the probe could be called and the expected count of 0 would
      // fail. The direct call to the controller is the one that must raise noRewardedVideoMethod.
      facade.ShowRewardedAd("cash_get_btn", probe.Callback(ads.network()));  // does nothing
      controller.ShowRewardedAd(probe.Callback(ads.network()), "cash_get_btn");
    }
    // The advert lasts 5 seconds: 6 pass its end and earn the reward, 2 stop short of it.
    ads.RunFor(c.isWatchedToEnd ? 6 : 2);
    ads.network().CloseFullScreen();
    ads.RunFor(1);
    ads.network().CloseFullScreen();  // a second close pays nothing more
    ads.RunFor(1);
    EXPECT_EQ(probe.calls, c.paid);
    EXPECT_TRUE(probe.wasOnMainThread);
    EXPECT_TRUE(probe.wasAfterClose);
    EXPECT_EQ(noAdvert > 0, c.noAdvertTold);
    // Whatever the outcome, the game must be running at normal speed again afterwards.
    EXPECT_EQ(Time::timeScale(), 1.f);
  }
}

// The controller keeps one pending callback. The second request finds no advert ready but still
// takes the place of the first, so the close of the advert already on screen pays the second.
TEST(AdControllerRewarded, OfTwoRequestsBeforeTheCloseOnlyTheSecondIsPaid) {
  AdsWorld ads(json{{"rewarded", {{"duration", 5}}}});
  AdController& controller = ads.StartController();
  ads.RunFor(3);
  int first = 0, second = 0;
  controller.ShowRewardedAd([&first] { ++first; }, "a");
  controller.ShowRewardedAd([&second] { ++second; }, "b");  // none ready now; it replaces the first
  // Long enough for the 5 second advert to end and close by itself.
  ads.RunFor(7);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

// The network never answers, so only the watchdog can drop the loading flag.
TEST(AdControllerRewarded, TheLoadWatchdogRunsOnGameTime) {
  AdsWorld ads(json{{"rewarded", {{"fill", 0}, {"failure", "NoAnswer"}}}});
  AdController& controller = ads.StartController();
  ads.RunFor(1);
  ASSERT_TRUE(controller.isRewardedAdisbeingLoaded);
  Time::set_timeScale(0);
  // 90 seconds is well past the 60 second limit, yet with the time scale at 0 none of it may
  // count.
  ads.RunFor(90);
  EXPECT_TRUE(controller.isRewardedAdisbeingLoaded)
      << "the watchdog counted while the game stood still";
  Time::set_timeScale(1);
  // Once game time moves again, 61 seconds are enough to pass the limit.
  ads.RunFor(61);
  EXPECT_FALSE(controller.isRewardedAdisbeingLoaded);
}

// Removing adverts must block interstitials while a rewarded video, which the player asks for,
// still plays and pays.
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

// One closed interstitial starts the cap for interstitials and app-open adverts alike, and both
// end after adDelayTime_sdk seconds.
TEST(AdControllerCaps, AClosedInterstitialCapsTheNextOneByTheRemoteDelayOnEngineTime) {
  AdsWorld ads(json{{"interstitial", {{"duration", 1}}}});
  AdController& controller = ads.StartController();
  ads.RunFor(3);
  LogCapture log;
  controller.ShowAd(AdType::INTERSTITIAL, "first", nullptr);
  ads.RunFor(2);  // shown and closed
  // The cap checks below mean something only if the advert really closed, so the test stops here
  // if it did not.
  ASSERT_EQ(log.Count("-------- Interstitial dismissed --------"), 1);
  EXPECT_FALSE(controller.IsInterTimeComplete());
  // The refusal is read from the log: a request inside the cap must be turned down with exactly
  // one line.
  controller.ShowInterstitial("too soon");
  EXPECT_EQ(log.Count("--------Not Showing Inter Due To Time Capping.--------"), 1);
  EXPECT_FALSE(controller.IsAppOpenTimeComplete());
  ads.RunFor(JorvRemoteConfig::adDelayTime_sdk);
  EXPECT_TRUE(controller.IsInterTimeComplete());
  EXPECT_TRUE(controller.IsAppOpenTimeComplete());
}

// The wait doubles with each failure and is capped: attempts 1 to 6 wait 2, 4, 8, 16, 32 and 64
// seconds, and attempt 7 would wait 128 but is held to 64.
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
    // Zero latency makes a load fail at once, so the gap between two failures is the retry wait
    // alone.
    AdsWorld ads(json{{c.format, {{"fill", 0}, {"latency", 0}}}});
    LogCapture log;
    AdController& controller = ads.StartController();
    ads.RunFor(0.05);
    // The banner needs its first load requested here; the other formats in the table get theirs
    // from start-up.
    if (std::string(c.format) == "banner") controller.LoadBanner();
    // The waits add up to 190 seconds, and one more catches the eighth failure. The ninth would
    // come 64 seconds after that, so exactly eight are expected.
    ads.RunFor(2 + 4 + 8 + 16 + 32 + 64 + 64 + 1);
    std::vector<double> failures;
    for (const LogRecord& r : log.Records()) {
      if (r.text == c.failureLine) failures.push_back(r.time);
    }
    // Must stop the test on a mismatch, because the loop below reads up to failures[7].
    ASSERT_EQ(failures.size(), 8u);
    const double expected[] = {2, 4, 8, 16, 32, 64, 64};
    for (size_t i = 0; i < 7; ++i) {
      // The tolerance allows for waits that end on a time step and not at the exact second.
      EXPECT_NEAR(failures[i + 1] - failures[i], expected[i], 0.1) << "after failure " << i + 1;
    }
  }
}

// After a successful load the interstitial's next wait starts again from 2 seconds, while the
// app-open series carries on from where it was.
TEST(AdControllerRetries, ASuccessResetsTheInterstitialSeriesButNotTheAppOpenOne) {
  AdsWorld ads(json{{"interstitial", {{"fill", 0}, {"latency", 0}}},
                    {"appOpen", {{"fill", 0}, {"latency", 0}}}});
  AdController& controller = ads.StartController();
  // With no latency the failures fall at about 0, 2 and 6 seconds; the fourth would come at about
  // 14.
  ads.RunFor(7);  // three failures of each
  ASSERT_EQ(controller.interstitialRetryAttempt, 3);
  // Then a load that fills.
  AdEvent loaded;
  // The event goes straight to the controller, since the scripted network is set never to fill
  // these formats.
  loaded.kind = AdEventKind::Loaded;
  loaded.format = AdFormat::Interstitial;
  controller.OnAdEvent(loaded);
  loaded.format = AdFormat::AppOpen;
  controller.OnAdEvent(loaded);
  EXPECT_EQ(controller.interstitialRetryAttempt, 0);
  EXPECT_EQ(controller.appOpenRetryAttempt, 3);
}

// The stored AppOpenSplash value tells the launches apart: absent on the first, 1 on the second.
// Start-up writes 1 in either case, which makes the next launch a later one.
TEST(AdControllerStartUp, AppOpenComesFirstFromTheSecondLaunchOn) {
  for (const int launch : {1, 2}) {
    AdsWorld ads;
    // Must be stored before StartController, which reads it to choose the order.
    if (launch == 2) Prefs::SetInt("AppOpenSplash", 1);
    LogCapture log;
    AdController& controller = ads.StartController();
    EXPECT_EQ(controller.showMaxOpenAdOnSplashSecondTime, launch == 2);
    EXPECT_EQ(Prefs::GetInt("AppOpenSplash", 0), 1);
    EXPECT_EQ(AdConstants::getGameSession(), 1);
    ads.RunFor(0.1);
    // The positions of the two log lines stand for the order of initialisation; -1 means that the
    // line was not seen.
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

// A standard MREC is 300 by 250, and the screen is 1080 / 2 = 540 by 1920 / 2 = 960 units.
// Centred, x is (540 - 300) / 2 = 120. At the bottom, y = 632 puts the box's lower edge at 882,
// which leaves 78 units beneath it for the banner offset.
TEST(AdControllerMrec, TheCustomPositionCentresTheBoxAndKeepsItOffTheBanner) {
  AdsWorld ads;
  AdController& c = ads.StartController();
  c.MrecPosition = AdController::CustomMrecPos::Bottom;
  c.useBannerHeightForMrecOffset = true;
  AdController::MrecPoint p = c.CustomMrecPosition(2, 1080, 1920, 0);
  EXPECT_FLOAT_EQ(p.y, 632);
  EXPECT_FLOAT_EQ(p.x, 120);
  c.MrecPosition = AdController::CustomMrecPos::Top;
  c.useBannerHeightForMrecOffset = false;
  // Positions count from the top edge, so Top gives a small y, here without the banner offset.
  EXPECT_FLOAT_EQ(c.CustomMrecPosition(2, 1080, 1920, 0).y, 70);
}

// A full-screen advert that closes (or fails to display) resumes a running game and leaves
// a paused one paused: the pause panel's interstitial closes under the open panel.
TEST(AdControllerPause, AClosingAdvertNeverUnpausesAPausedGame) {
  struct Case {
    const char* name;
    AdType type;
    bool displayFails;  // shown while another advert is up
  };
  const Case cases[] = {
      {"interstitial closes", AdType::INTERSTITIAL, false},
      {"interstitial fails to display", AdType::INTERSTITIAL, true},
      {"rewarded closes", AdType::REWARDED, false},
  };
  for (const Case& c : cases) {
    for (const bool paused : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (paused ? ", paused" : ", running"));
      AdsWorld ads(json{{"interstitial", {{"duration", 1}}}, {"rewarded", {{"duration", 1}}}});
      bool isPaused = false;
      // The query reads the local isPaused by reference, so the test can pause the game after the
      // advert is already up.
      GamePause::SetQuery([&isPaused] { return isPaused; });
      AdController& controller = ads.StartController();
      ads.RunFor(3);
      // Occupies the screen first, so that the interstitial shown next fails to display.
      if (c.displayFails) controller.ShowAd(AdType::REWARDED, "in the way", [] {});
      controller.ShowAd(c.type, "pas_scrn", [] {});
      isPaused = paused;
      // Starting from 0.5 proves that the close itself set the scale: a scale left alone would
      // still be 0.5, not 1.
      Time::set_timeScale(paused ? 0 : 0.5f);  // 0.5: what a running game would not have
      ads.RunFor(2);
      if (paused) {
        EXPECT_EQ(Time::timeScale(), 0.f);
      } else {
        EXPECT_EQ(Time::timeScale(), 1.f);
      }
      // The query refers to a local of this loop body and would dangle after it, and the time
      // scale would carry over into later tests. The checks above are EXPECTs, which do not return
      // early, so this cleanup is reached.
      GamePause::SetQuery(nullptr);
      Time::set_timeScale(1);
    }
  }
}

// "adverts shown" counts what the network put on screen, not what was asked for.
TEST(AdControllerCounts, OnlyDisplayedAdvertsCountAsShown) {
  // Both adverts last 5 seconds, so the second request at 0.1 seconds surely meets the first one
  // still on screen.
  AdsWorld ads(json{{"interstitial", {{"duration", 5}}}, {"rewarded", {{"duration", 5}}}});
  AdController& controller = ads.StartController();
  ads.RunFor(3);
  controller.ShowAd(AdType::INTERSTITIAL, "first", nullptr);
  ads.RunFor(0.1);
  controller.ShowAd(AdType::REWARDED, "while the first is up", [] {});  // fails to display
  ads.RunFor(0.1);
  EXPECT_EQ(AdController::fullScreenShown, 1);
  ads.RunFor(6);
  // Checked again after the first advert has closed, so a late count of the failed one would show.
  EXPECT_EQ(AdController::fullScreenShown, 1);
}

// Every load request gets an answer or times out: a loading flag never outlives its request,
// and a failed display (whose reload the network answers with the advert it holds) does not
// stop the format for the rest of the run.
TEST(AdControllerLoads, ALoadWithoutAnAnswerTimesOutAndIsRetried) {
  // The pointer to member picks each format's loading flag, so one body can check all four
  // formats.
  struct Case {
    const char* format;
    bool AdController::*isLoading;
    std::function<void(AdController&)> request;
  };
  const Case cases[] = {
      {"interstitial", &AdController::isInterstitialAdisbeingLoaded,
       [](AdController& c) { c.LoadInterstitial(); }},
      {"rewarded", &AdController::isRewardedAdisbeingLoaded,
       [](AdController& c) { c.LoadRewardedAd(); }},
      {"banner", &AdController::isBannerAdisbeingLoaded, [](AdController& c) { c.LoadBanner(); }},
      {"mrec", &AdController::isMRECBannerAdisbeingLoaded, [](AdController& c) { c.LoadMRec(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    AdsWorld ads(json{{c.format, {{"fill", 0}, {"failure", "NoAnswer"}}}});
    AdController& controller = ads.StartController();
    ads.RunFor(0.1);
    // Start-up may already have a load in flight for a format; the request makes sure that there
    // is one for those it leaves alone.
    c.request(controller);
    ASSERT_TRUE(controller.*c.isLoading);
    LogCapture log;
    // A load begun during start-up is at most 0.1 seconds older, so it is about 59.1 seconds old
    // here and still within the limit.
    ads.RunFor(AdController::kLoadTimeoutSeconds - 1);
    EXPECT_TRUE(controller.*c.isLoading);
    // Now 60.1 seconds after the request: past the limit but before the first retry, 2 seconds
    // later, could raise the flag again.
    ads.RunFor(1.1);
    EXPECT_FALSE(controller.*c.isLoading);
    EXPECT_EQ(log.Count(std::string("The ") + AdFormatName(FormatOf(c.format)) +
                        " load got no answer in 60 s: it counts as failed"),
              1);
  }
}

// A rewarded advert takes the screen, an interstitial fails behind it, and interstitials must then
// still load and show three times in a row.
TEST(AdControllerLoads, AFailedDisplayLeavesInterstitialsLoading) {
  AdsWorld ads(json{{"interstitial", {{"duration", 1}}}, {"rewarded", {{"duration", 3}}}});
  AdController& controller = ads.StartController();
  ads.RunFor(3);
  ASSERT_TRUE(controller.IsInterstitialAdAvailable());
  controller.ShowAd(AdType::REWARDED, "up first", [] {});
  ads.RunFor(0.1);
  controller.ShowAd(AdType::INTERSTITIAL, "in the way", nullptr);  // fails to display
  ads.RunFor(0.1);
  // A flag left set after the failed display would make the controller believe that a load is
  // running and request no more.
  EXPECT_FALSE(controller.isInterstitialAdisbeingLoaded);
  // Lets the 3 second rewarded advert end and the delay after it run out, so the cap cannot refuse
  // the next interstitial.
  ads.RunFor(3 + JorvRemoteConfig::adDelayTime_sdk);
  for (int shown = 0; shown < 3; ++shown) {
    ASSERT_TRUE(controller.IsInterstitialAdAvailable()) << "after " << shown << " shown";
    controller.ShowAd(AdType::INTERSTITIAL, "again", nullptr);
    // Covers the 1 second advert and its reload, then the whole cap before the next round.
    ads.RunFor(2 + JorvRemoteConfig::adDelayTime_sdk);
  }
  // One rewarded advert and three interstitials; the failed display is not counted.
  EXPECT_EQ(AdController::fullScreenShown, 4);
}

// Every format runs through one state machine; a row says what each transition logs and
// does to the format's counters. A transition without a line does nothing for that format.
TEST(AdControllerStateMachine, EachFormatAnswersEachTransitionByItsRow) {
  // Pointers to members let each row name its own counter and flags. isShowing is null for the
  // full-screen formats, which skips that check.
  struct Row {
    AdFormat format;
    int AdController::*retries;
    bool AdController::*isLoading;
    bool AdController::*isShowing;  // banner and MREC
    bool resetsRetriesOnLoad;
    std::map<AdEventKind, const char*> lines;
  };
  // Only the rewarded row has a RewardReceived line, and the banner and MREC rows have no display
  // or close lines. AppOpen alone keeps its retry count on a successful load.
  const Row rows[] = {
      {AdFormat::Banner, &AdController::bannerRetryAttempt, &AdController::isBannerAdisbeingLoaded,
       &AdController::isBannerAdShowing, true,
       {{AdEventKind::Loaded, "-------- Banner ad loaded --------"},
        {AdEventKind::LoadFailed, "-------- Banner ad failed to load with error code: NoFill --------"},
        {AdEventKind::RevenuePaid, "-------- Banner ad revenue paid --------"}}},
      {AdFormat::MRec, &AdController::mRecRetryAttempt, &AdController::isMRECBannerAdisbeingLoaded,
       &AdController::isMRECBannerAdShowing, true,
       {{AdEventKind::Loaded, "-------- MRec ad loaded --------"},
        {AdEventKind::LoadFailed, "-------- MRec ad failed to load with error code: NoFill --------"},
        {AdEventKind::RevenuePaid, "-------- MRec ad revenue paid --------"}}},
      {AdFormat::Interstitial, &AdController::interstitialRetryAttempt,
       &AdController::isInterstitialAdisbeingLoaded, nullptr, true,
       {{AdEventKind::Loaded, "-------- Interstitial loaded --------"},
        {AdEventKind::LoadFailed, "-------- Interstitial failed to load with error code: NoFill --------"},
        {AdEventKind::Displayed, "-------- Interstitial Display Event --------"},
        {AdEventKind::DisplayFailed,
         "-------- Interstitial failed to display with error code: NoFill --------"},
        {AdEventKind::Hidden, "-------- Interstitial dismissed --------"},
        {AdEventKind::RevenuePaid, "-------- Interstitial revenue paid --------"}}},
      {AdFormat::Rewarded, &AdController::rewardedRetryAttempt,
       &AdController::isRewardedAdisbeingLoaded, nullptr, true,
       {{AdEventKind::Loaded, "-------- Rewarded ad loaded --------"},
        {AdEventKind::LoadFailed, "-------- Rewarded ad failed to load with error code: NoFill --------"},
        {AdEventKind::Displayed, "-------- Rewarded ad displayed --------"},
        {AdEventKind::DisplayFailed,
         "-------- Rewarded ad failed to display with error code: NoFill --------"},
        {AdEventKind::RewardReceived, "-------- Rewarded ad received reward --------"},
        {AdEventKind::Hidden, "-------- Rewarded ad dismissed --------"},
        {AdEventKind::RevenuePaid, "-------- Rewarded ad revenue paid --------"}}},
      {AdFormat::AppOpen, &AdController::appOpenRetryAttempt,
       &AdController::isAppOpenAdisbeingLoaded, nullptr, false,
       {{AdEventKind::Loaded, "=============> Loaded App Open Ads <==============="},
        {AdEventKind::LoadFailed, "=============> Load Failed App Open Ads <==============="},
        {AdEventKind::Displayed, "=============> Display App Open Ads <==============="},
        {AdEventKind::DisplayFailed, "=============> Display Failed App Open Ads <==============="},
        {AdEventKind::Hidden, "=============> Closed App Open Ads <==============="},
        {AdEventKind::RevenuePaid, "=============> App Open Ads Renevue Paid <==============="}}},
  };
  const AdEventKind transitions[] = {AdEventKind::Loaded,        AdEventKind::LoadFailed,
                                     AdEventKind::Displayed,     AdEventKind::DisplayFailed,
                                     AdEventKind::RewardReceived, AdEventKind::Hidden,
                                     AdEventKind::RevenuePaid};
  for (const Row& row : rows) {
    // Every pair of format and transition gets a fresh world, 5 x 7 = 35 in all, so no event can
    // affect the next.
    for (const AdEventKind kind : transitions) {
      SCOPED_TRACE(std::string(AdFormatName(row.format)) + " " + std::to_string(static_cast<int>(kind)));
      // A network that never answers, so that only the event below moves the controller.
      AdsWorld ads(json{{"banner", {{"failure", "NoAnswer"}, {"fill", 0}}},
                        {"mrec", {{"failure", "NoAnswer"}, {"fill", 0}}},
                        {"interstitial", {{"failure", "NoAnswer"}, {"fill", 0}}},
                        {"rewarded", {{"failure", "NoAnswer"}, {"fill", 0}}},
                        {"appOpen", {{"failure", "NoAnswer"}, {"fill", 0}}}});
      AdController& controller = ads.StartController();
      ads.RunFor(0.1);
      // Starting from 2 keeps the outcomes apart: 0 after a reset, 2 if untouched, 3 after one
      // more failure.
      controller.*row.retries = 2;
      // A load in flight for its answers; none for the close, which loads again.
      const bool wasLoading = kind == AdEventKind::Loaded || kind == AdEventKind::LoadFailed;
      controller.*row.isLoading = wasLoading;
      const int shownBefore = AdController::fullScreenShown;
      // Capture begins after start-up, so the log holds only what the event causes.
      LogCapture log;
      AdEvent e;
      e.kind = kind;
      e.format = row.format;
      // Set for every kind, though only the failure lines that print a code make use of it.
      e.error = AdErrorCode::NoFill;
      // No time passes between this call and the checks, so logs, flags and counters must change
      // within the call itself.
      controller.OnAdEvent(e);

      const auto line = row.lines.find(kind);
      // A transition without a line must leave the log empty and the counters and the loading flag
      // as they were.
      if (line == row.lines.end()) {
        EXPECT_TRUE(log.Records().empty()) << (log.Records().empty() ? "" : log.Records()[0].text);
        EXPECT_EQ(controller.*row.retries, 2);
        EXPECT_EQ(controller.*row.isLoading, wasLoading);
        EXPECT_EQ(AdController::fullScreenShown, shownBefore);
        continue;
      }
      EXPECT_EQ(log.Count(line->second), 1);
      // The comparison adds 1 for Displayed and 0 otherwise. Banner and MREC never get here with
      // Displayed, since their rows lack it.
      EXPECT_EQ(AdController::fullScreenShown, shownBefore + (kind == AdEventKind::Displayed));
      if (kind == AdEventKind::Loaded || kind == AdEventKind::LoadFailed) {
        EXPECT_FALSE(controller.*row.isLoading);
        // From 2, a failed load gives 3 for every format. A successful one gives 0, or 2 for
        // AppOpen.
        const int expected = kind == AdEventKind::LoadFailed ? 3 : row.resetsRetriesOnLoad ? 0 : 2;
        EXPECT_EQ(controller.*row.retries, expected);
        if (row.isShowing) {
          // A banner or MREC counts as showing after it loads and as not showing after a failed
          // load.
          EXPECT_EQ(controller.*row.isShowing, kind == AdEventKind::Loaded);
        }
      }
    }
  }
}

}  // namespace
}  // namespace dz::test
