/*
 * Runs the timed ad break and the facade's interstitial flow, and checks above all that a game
 * stopped for an advert is given back. StartAdBreak counts game seconds; a due break with an
 * interstitial ready stops time and sound under the break panel, ContinueADBreak swaps that for
 * the loading panel, and after a wait the advert shows and the game runs again. Time scale and
 * volume are global, so a flow cut off halfway would leave them at zero unless the cut itself
 * restores them.
 */
#include "ads/ads_manager.h"

#include <gtest/gtest.h>

#include "ads/ads_world.h"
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

// With an advert ready the callback waits for the loading panel, with none ready it runs inside
// the call, and without a controller it is dropped.
TEST(AdsManagerInterstitial, TheCallbackRunsAfterTheLoadingWaitOrAtOnceOrNever) {
  struct Case {
    const char* name;
    bool hasController;
    double fill;
    bool calledAtOnce;
    bool calledAfterWait;
  };
  const Case cases[] = {
      {"ready", true, 1, false, true},
      {"none ready", true, 0, true, true},
      {"no controller", false, 1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AdsWorld ads(json{{"interstitial", {{"fill", c.fill}}}});
    if (c.hasController) ads.StartController();
    AdsManager& facade = ads.Facade();
    ads.RunFor(3);
    int calls = 0;
    // Stays at -1 until the callback has run.
    float scaleAtCall = -1;
    facade.ShowInterstitialAd("Intr_pause_pnl", false, [&calls, &scaleAtCall] {
      ++calls;
      scaleAtCall = Time::timeScale();
    });
    EXPECT_EQ(calls > 0, c.calledAtOnce);
    Time::set_timeScale(0);  // a caller that stops the game meanwhile
    if (calls == 0) Time::set_timeScale(c.hasController && c.fill > 0 ? 0 : 1);
    ads.RunFor(2.2);
    EXPECT_EQ(calls > 0, c.calledAfterWait);
    if (c.calledAfterWait) {
      // Time was set to 0 during the wait, so the flow itself must put it back to 1 before it
      // calls back.
      EXPECT_EQ(scaleAtCall, 1.f);
    }
    EXPECT_EQ(calls <= 1, true);
    Time::set_timeScale(1);
  }
}

}  // namespace
}  // namespace dz::test
