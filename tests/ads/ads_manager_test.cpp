#include "ads/ads_manager.h"

#include <gtest/gtest.h>

#include "ads/ads_world.h"
#include "ads/game_pause.h"
#include "analytics/ads_startup_signal.h"
#include "platform/foundation/log.h"

namespace dz::test {
namespace {

using nlohmann::json;

// A world whose interstitials always fill, with the controller started and loaded.
struct BreakWorld {
  explicit BreakWorld(int delay, double fill = 1)
      : ads(json{{"interstitial", {{"fill", fill}, {"duration", 1}}}}) {
    // Comes after AdsWorld has been built, which puts the remote config back to its defaults, and
    // before the facade is first created.
    JorvRemoteConfig::timerAdDelay = delay;
    controller = &ads.StartController();
    facade = &ads.Facade();
    // The handler points at this object, so a BreakWorld must stay where it was built.
    ticks = AdsManager::AdBreakTimerTick.Add([this] { ++tickCount; });
    ads.RunFor(JorvRemoteConfig::adDelayTime_sdk > 3 ? 3 : 3);  // loaded and aged
  }
  // The tick event is static and outlives this object; a handler left behind would count into
  // freed memory.
  ~BreakWorld() { AdsManager::AdBreakTimerTick.Remove(ticks); }
  // True if either is at zero, so a check for false demands that both time and sound are back.
  bool IsFrozen() const { return Time::timeScale() == 0 || AudioListener::volume() == 0; }

  AdsWorld ads;
  AdController* controller = nullptr;
  AdsManager* facade = nullptr;
  int tickCount = 0;
  Event<>::Token ticks;
};

TEST(AdBreak, CountsDownOnGameTimeAndStopsTheGameUnderItsPanelWhenDue) {
  BreakWorld w(60);
  w.facade->StartAdBreak();
  // Ticks fall on whole seconds: 59 of them by 59.5 s, and the sixtieth, which opens the panel, by
  // 60.5 s.
  w.ads.RunFor(59.5);
  EXPECT_EQ(w.tickCount, 59);
  EXPECT_FALSE(w.facade->isBreakPanelShown());
  w.ads.RunFor(1);
  EXPECT_EQ(w.tickCount, 60);
  ASSERT_TRUE(w.facade->isBreakPanelShown());
  EXPECT_EQ(Time::timeScale(), 0.f);
  EXPECT_EQ(AudioListener::volume(), 0.f);
  // The countdown is already refilled while the panel is up.
  EXPECT_FLOAT_EQ(w.facade->adBreakTimerCheck, 60);
  w.ads.RunFor(30);  // the panel waits for its button, however long
  EXPECT_TRUE(w.facade->isBreakPanelShown());
  LogCapture log;
  w.facade->ContinueADBreak();
  w.facade->ContinueADBreak();  // a second press starts no second flow
  EXPECT_TRUE(w.facade->isLoadingPanelShown());
  // The loading wait has to run out although game time stands still, so it cannot be counted on
  // scaled time.
  w.ads.RunFor(3.1);
  EXPECT_FALSE(w.facade->isLoadingPanelShown());
  EXPECT_FALSE(w.IsFrozen());
  EXPECT_EQ(AdController::fullScreenShown, 1);
  EXPECT_EQ(log.Count("Hide MREC"), 1);
}

TEST(AdBreak, HoldsWhilePausedOrStoppedAndIsOffWithoutADelay) {
  {
    BreakWorld w(60);
    w.facade->StartAdBreak();
    LogCapture log;
    w.facade->PauseAdBreakAds = true;  // a panel is open, or a DeduzIzo is carried
    w.ads.RunFor(10);
    EXPECT_EQ(w.tickCount, 0);
    // The countdown loop still wakes about once a second while paused and logs each time, without
    // ticking.
    EXPECT_NEAR(log.Count("AdBreak Paused"), 10, 1);
    w.facade->PauseAdBreakAds = false;
    Time::set_timeScale(0);
    w.ads.RunFor(10);
    EXPECT_EQ(w.tickCount, 0);
    Time::set_timeScale(1);
    w.ads.RunFor(5.5);
    EXPECT_NEAR(w.tickCount, 5, 1);  // the second under way when the hold began counts too
    w.facade->StartAdBreak();        // each gameplay start restarts it
    EXPECT_FLOAT_EQ(w.facade->adBreakTimerCheck, 60);
  }
  // A delay of zero or less turns breaks off: both switches are set and the countdown stays at 0.
  for (const int delay : {0, -5}) {
    BreakWorld w(delay);
    w.facade->StartAdBreak();
    w.ads.RunFor(5);
    EXPECT_EQ(w.tickCount, 0);
    EXPECT_TRUE(w.facade->StopAdBreakAds);
    EXPECT_TRUE(w.facade->PauseAdBreakAds);
    EXPECT_FLOAT_EQ(w.facade->adBreakTimerCheck, 0);
  }
}

TEST(AdBreak, ADueBreakWithoutAnInterstitialShowsNothingAndStartsOver) {
  BreakWorld w(5, /*fill=*/0);
  w.facade->StartAdBreak();
  w.ads.RunFor(5.5);
  EXPECT_EQ(w.tickCount, 5);
  EXPECT_FALSE(w.facade->isBreakPanelShown());
  EXPECT_FALSE(w.IsFrozen());
  // The countdown went back to 5 even though nothing was shown, so the next try comes a full delay
  // later.
  EXPECT_FLOAT_EQ(w.facade->adBreakTimerCheck, 5);
}

TEST(AdBreak, HeadlessTheBreakPanelIsAnsweredAfterASecond) {
  BreakWorld w(2);
  w.facade->autoContinueBreakSeconds = 1;
  w.facade->StartAdBreak();
  w.ads.RunFor(2.5);
  // The panel opened at about 2 s, so half of its one-second answer time is still left here.
  ASSERT_TRUE(w.facade->isBreakPanelShown());
  w.ads.RunFor(1 + 3 + 0.2);
  EXPECT_FALSE(w.facade->isBreakPanelShown());
  EXPECT_FALSE(w.IsFrozen());
}

// Every way an advert flow can be cut short leaves the game running and audible.
TEST(AdBreak, AFlowCutShortGivesTheGameBack) {
  enum class Way {
    RestartWhileBreakPanel,
    RestartWhileLoadingPanel,
    RestartWhileContinuing,
    DestroyWhileBreakPanel,
    DisableWhileLoading
  };
  for (const Way way :
       {Way::RestartWhileBreakPanel, Way::RestartWhileLoadingPanel, Way::RestartWhileContinuing,
        Way::DestroyWhileBreakPanel, Way::DisableWhileLoading}) {
    SCOPED_TRACE(static_cast<int>(way));
    BreakWorld w(2);
    // These two cuts hit the pause panel's interstitial; the other three hit an ad break, which
    // has an MREC of its own to take down.
    const bool isLoadingWay = way == Way::RestartWhileLoadingPanel || way == Way::DisableWhileLoading;
    if (isLoadingWay) {
      w.facade->ShowMRec("pas_scrn");  // the pause panel's, which the cut must leave up
      w.ads.RunFor(1);
      w.facade->ShowInterstitialAd("Intr_pause_pnl", false);
      ASSERT_TRUE(w.facade->isLoadingPanelShown());
    } else {
      w.facade->StartAdBreak();
      w.ads.RunFor(2.5);
      ASSERT_TRUE(w.facade->isBreakPanelShown());
      if (way == Way::RestartWhileContinuing) w.facade->ContinueADBreak();
    }
    ASSERT_TRUE(w.IsFrozen());
    switch (way) {
      case Way::DestroyWhileBreakPanel:
        Destroy(&w.facade->gameObject());
        break;
      case Way::DisableWhileLoading:
        w.facade->set_enabled(false);
        break;
      default:
        w.facade->StartAdBreak();
        break;
    }
    // Far shorter than the loading wait, so it is the cut that frees the game and not the flow
    // reaching its end.
    w.ads.RunFor(0.1);
    EXPECT_FALSE(w.IsFrozen());
    EXPECT_EQ(w.ads.network().IsOnScreen(AdFormat::MRec), isLoadingWay) << "the break's MREC goes with it";
    // The static instance is asked because w.facade may point at the destroyed object.
    if (AdsManager* f = AdsManager::instance.get()) {
      EXPECT_FALSE(f->isBreakPanelShown());
      EXPECT_FALSE(f->isLoadingPanelShown());
    }
  }
}

// The game's pause as the HUD keeps it: a flag the adverts read through GamePause.
struct FakePause {
  FakePause() {
    GamePause::SetQuery([this] { return isPaused; });
  }
  ~FakePause() { GamePause::SetQuery(nullptr); }
  bool isPaused = false;
};

// How the callers of a loading interstitial stop the game, if at all.
enum class Caller {
  Running,            // a panel that closes: the game runs on
  PausesAfterAsking,  // the pause panel: asks for its interstitial, then stops the game
  EndScreenFirst,     // the win and lose screens: slow the game to 0.001, then ask
};

void BeginAsCaller(Caller caller, FakePause& pause) {
  if (caller == Caller::EndScreenFirst) {
    pause.isPaused = true;
    Time::set_timeScale(0.001f);
  }
  if (caller == Caller::PausesAfterAsking) pause.isPaused = true;
}

void EndAsCaller(Caller caller) {
  if (caller == Caller::PausesAfterAsking) Time::set_timeScale(0);
}

// The callback runs after the loading wait (an interstitial ready), at once (none ready) or
// never (no controller); in every case the flow gives back the time scale it found and never
// un-pauses a paused game.
TEST(AdsManagerInterstitial, TheCallbackRunsAfterTheWaitOrAtOnceOrNeverAndThePauseHolds) {
  struct Case {
    const char* name;
    bool hasController;
    double fill;
    Caller caller;
    bool calledAtOnce;
    bool calledAfterWait;
    float endScale;
  };
  const Case cases[] = {
      {"ready, game running", true, 1, Caller::Running, false, true, 1},
      {"ready, pause panel", true, 1, Caller::PausesAfterAsking, false, true, 0},
      {"ready, end screen", true, 1, Caller::EndScreenFirst, false, true, 0.001f},
      {"none ready, pause panel", true, 0, Caller::PausesAfterAsking, true, true, 0},
      {"none ready, end screen", true, 0, Caller::EndScreenFirst, true, true, 0.001f},
      {"no controller, pause panel", false, 1, Caller::PausesAfterAsking, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AdsWorld ads(json{{"interstitial", {{"fill", c.fill}, {"duration", 1}}}});
    FakePause pause;
    if (c.hasController) ads.StartController();
    AdsManager& facade = ads.Facade();
    ads.RunFor(3);
    int calls = 0;
    float scaleAtCall = -1;
    BeginAsCaller(c.caller, pause);
    facade.ShowInterstitialAd("Intr_pause_pnl", false, [&calls, &scaleAtCall] {
      ++calls;
      scaleAtCall = Time::timeScale();
    });
    EndAsCaller(c.caller);
    EXPECT_EQ(calls, c.calledAtOnce ? 1 : 0);
    ads.RunFor(2.2);
    EXPECT_EQ(calls, c.calledAfterWait ? 1 : 0);
    // After the wait the callback runs once the game has its time scale back.
    if (c.calledAfterWait && !c.calledAtOnce) {
      EXPECT_FLOAT_EQ(scaleAtCall, c.endScale);
    }
    EXPECT_FALSE(facade.isLoadingPanelShown());
    ads.RunFor(3);  // the interstitial, when one was shown, has closed
    EXPECT_FLOAT_EQ(Time::timeScale(), c.endScale);
    // Closing the pause gives the game its time back as before.
    pause.isPaused = false;
    Time::set_timeScale(1);
    ads.RunFor(1);
    EXPECT_EQ(Time::timeScale(), 1.f);
  }
}

// The ad break found the game running and gives it back running; a pause opened while its
// panel is up (the break's panel covers the HUD, but a script may press under it) stays.
TEST(AdBreak, TheBreakGivesBackTheTimeScaleItFound) {
  for (const bool pausedMeanwhile : {false, true}) {
    SCOPED_TRACE(pausedMeanwhile);
    BreakWorld w(2);
    FakePause pause;
    w.facade->StartAdBreak();
    w.ads.RunFor(2.5);
    ASSERT_TRUE(w.facade->isBreakPanelShown());
    if (pausedMeanwhile) pause.isPaused = true;  // the time scale is the break's 0 already
    w.facade->ContinueADBreak();
    w.ads.RunFor(3.1 + 2);  // the loading wait, then the interstitial up and closed
    EXPECT_EQ(AdController::fullScreenShown, 1);
    EXPECT_EQ(Time::timeScale(), pausedMeanwhile ? 0.f : 1.f);
    EXPECT_EQ(AudioListener::volume(), 1.f);
    Time::set_timeScale(1);
  }
}

// The end screen's interstitial still waits when the ad break falls due; the two flows
// overlap. The end screen's button (moving on to the loading panel) ends the pause and sets the
// game running while both hold it: the game runs once both are done. Without the press the
// end screen's slow time comes back. (One flow giving back for both once left the loading
// panel crawling at the end screen's 0.001 for good.)
TEST(AdBreak, OverlappingFlowsGiveBackTheScaleSetWhileTheyHeldTheGame) {
  for (const bool isButtonPressed : {true, false}) {
    SCOPED_TRACE(isButtonPressed ? "button pressed" : "end screen left up");
    BreakWorld w(1000);
    FakePause pause;
    BeginAsCaller(Caller::EndScreenFirst, pause);
    w.facade->ShowInterstitialAd("Intr_bck_pack_pnl_clos", false);
    w.ads.RunFor(1);
    if (isButtonPressed) {
      pause.isPaused = false;
      Time::set_timeScale(1);
    }
    w.facade->ShowInterstitialAd("Intr_timer_ad", true);  // the break falls due
    w.ads.RunFor(1.5);                                    // the end screen's flow is done
    EXPECT_EQ(Time::timeScale(), 0.f) << "the break still holds the game";
    w.facade->ContinueADBreak();
    w.ads.RunFor(3.1 + 2 + 3);
    EXPECT_FALSE(w.facade->isHoldingGame());
    EXPECT_FLOAT_EQ(Time::timeScale(), isButtonPressed ? 1.f : 0.001f);
    Time::set_timeScale(1);
  }
}

// The hub's count-down text is cleared through the facade's event: when the break's advert
// comes, and again once the break is over.
TEST(AdBreak, TheCountDownTextIsClearedWhenTheBreaksAdvertComesAndWhenItEnds) {
  BreakWorld w(60);
  int cleared = 0;
  const auto token = AdsManager::AdBreakTimerCleared.Add([&cleared] { ++cleared; });
  w.facade->StartAdBreak();
  w.ads.RunFor(59.5);
  EXPECT_EQ(cleared, 0);
  w.ads.RunFor(1);
  EXPECT_TRUE(w.facade->isBreakPanelShown());
  EXPECT_EQ(cleared, 1);
  w.facade->ContinueADBreak();
  w.ads.RunFor(4);
  EXPECT_EQ(cleared, 2);
  AdsManager::AdBreakTimerCleared.Remove(token);
}

// The facade answers the analytics start-up: the second SDK starts on the first step, and
// the mediation controller on the second, with the switches it is handed.
TEST(AdsManagerStartUp, TheFacadeStartsBothSdksWhenTheAnalyticsStartUpSaysSo) {
  AdsWorld ads;
  ads.Facade();
  AdsStartupSignal::secondSdkDue.Invoke();
  EXPECT_TRUE(JorvAdmob::Instance);
  EXPECT_FALSE(AdController::HasInstance());
  AdSwitches switches;
  switches.showInterstitialAd = false;
  AdsStartupSignal::mediationDue.Invoke(switches);
  ASSERT_TRUE(AdController::HasInstance());
  AdController& controller = *AdController::instance;
  EXPECT_EQ(controller.switches, switches);
  ads.RunFor(3);
  EXPECT_TRUE(controller.isSdkInitialized);
  EXPECT_TRUE(controller.IsRewardedAdAvailable());
  EXPECT_FALSE(controller.IsInterstitialAdAvailable()) << "switched off on this device";
}

}  // namespace
}  // namespace dz::test
