/*
 * Runs the game's side of an advert: it stops the clock, puts up a panel, waits in real time, asks
 * the mediation controller for the advert and then restarts the game. Interstitials take one of
 * two paths, a short loading flow or an ad break that waits for its panel to be answered. Both
 * count their stops in gameHolds_, so a HoldGame needs a matching GiveGameBack, or ReleaseHeldGame
 * when the flow is cut short. Banner requests go to the second SDK or to the controller, as the
 * remote values say. Awake subscribes to the start-up signals that bring both SDKs up.
 */
#include "ads/ads_manager.h"

#include "ads/ad_constants.h"
#include "ads/ad_controller.h"
#include "ads/game_pause.h"
#include "ads/jorv_admob.h"
#include "analytics/ads_startup_signal.h"
#include "analytics/jorv_remote_config.h"
#include "platform/ads/ad_network.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/foundation/log.h"

namespace dz {

DZ_REGISTER_COMPONENT(AdsManager);

// instance is set only in Awake, so the search catches a component that exists but has not
// registered itself yet, before a second one is made.
AdsManager& AdsManager::FindOrCreate() {
  if (AdsManager* m = instance.get()) return *m;
  if (AdsManager* found = FindObjectOfType<AdsManager>()) return *found;
  return Engine::Current().CreateObject("AdsManager").AddComponent<AdsManager>();
}

void AdsManager::Awake() {
  DontDestroyOnLoad(gameObject());
  instance = Ref<AdsManager>(this);
  AdsStartupSignal::secondSdkDue.Add(this, &AdsManager::StartSecondSdk);
  AdsStartupSignal::mediationDue.Add(this, &AdsManager::StartMediationController);
}

void AdsManager::StartSecondSdk() { JorvAdmob::FindOrCreate().Init(); }

void AdsManager::StartMediationController(const AdSwitches& switches) {
  AdController& controller = AdController::FindOrCreate();
  // The switches go in before the start, so that the controller starts with this device's values.
  controller.switches = switches;
  controller.StartAdController();
}

// OnDestroy releases as well; the second call finds gameHolds_ at 0 and returns at once.
void AdsManager::OnDisable() { ReleaseHeldGame(); }

void AdsManager::OnDestroy() {
  AdsStartupSignal::secondSdkDue.Remove(this, &AdsManager::StartSecondSdk);
  AdsStartupSignal::mediationDue.Remove(this, &AdsManager::StartMediationController);
  ReleaseHeldGame();
  // A later AdsManager replaces instance in its own Awake, so an older one being destroyed must
  // not clear the newer one's handle.
  if (instance.get() == this) instance.reset();
}

void AdsManager::ShowMRec(const std::string& placement) {
  AdController* c = AdController::instance.get();
  if (c && !disableAds) c->ShowBannerAd(BannerAdTypes::NATIVE, placement);
}

void AdsManager::HideMRec() {
  AdController* c = AdController::instance.get();
  if (!c || disableAds) return;
  c->HideBannerAd(BannerAdTypes::NATIVE);
  Log::Message("Hide MREC");
}

void AdsManager::ShowBanner() {
  if (JorvRemoteConfig::use_admob_banner) {
    if (JorvAdmob* second = JorvAdmob::Instance.get()) second->ShowBanner();
    return;  // no fall-back: the second SDK shows the mediation banner when its own fails
  }
  if (AdController* c = AdController::instance.get())
    c->ShowBannerAd(BannerAdTypes::BANNER, "Banner");
}

// Hides both banners whichever SDK is chosen, because the mediation banner may be standing in for
// a second-SDK banner that failed to load.
void AdsManager::HideBanner() {
  if (JorvAdmob* second = JorvAdmob::Instance.get()) second->HideBanner();
  HideMaxBanner();
}

void AdsManager::ShowMaxBanner() {
  if (AdController* c = AdController::instance.get())
    c->ShowBannerAd(BannerAdTypes::BANNER, "Banner");
}

void AdsManager::HideMaxBanner() {
  if (AdController* c = AdController::instance.get()) c->HideBannerAd(BannerAdTypes::BANNER);
}

void AdsManager::ShowInterstitialAd(const std::string& placeholder, bool isTimerAd,
                                    std::function<void()> onInterComplete) {
  AdController* c = AdController::instance.get();
  if (!c) return;
  if (!disableAds && c->IsInterTimeComplete() && c->IsInterstitialAdAvailable()) {
    if (isTimerAd) {
      ShowInterWithBreak(placeholder);
    } else {
      StartRoutine(ShowInterWithLoading(placeholder, std::move(onInterComplete)));
    }
    Log::Message("placeholder : " + placeholder);
    return;
  }
  // No advert can run now (adverts disabled, the interval not over, or none loaded), so the
  // caller's next step runs at once.
  if (onInterComplete) onInterComplete();
}

// The parameters are taken by value because the routine outlives the call: references to the
// caller's strings could dangle after the first wait.
Routine AdsManager::ShowInterWithLoading(std::string placeholder,
                                         std::function<void()> onInterComplete) {
  HoldGame();
  SetLoadingPanel(true);
  // Real seconds, since HoldGame has set the time scale to 0 and a wait on game time would not
  // end.
  co_await WaitForSecondsRealtime{2};
  // Looked up again after the wait, as the controller may have gone in those two seconds.
  if (AdController* c = AdController::instance.get())
    c->ShowAd(AdType::INTERSTITIAL, placeholder, nullptr);
  SetLoadingPanel(false);
  // Comes before the callback: if the callback stops the game itself, a later GiveGameBack could
  // overwrite its 0 with the old scale.
  GiveGameBack();
  if (onInterComplete) onInterComplete();
}

// Restarts the countdown from the full delay. Stopping the routines ends the previous countdown,
// so two never run together, and also ends any advert flow before it can give the game back, which
// is why a held game is released here.
void AdsManager::StartAdBreak() {
  ReleaseHeldGame();
  StopAllRoutines();
  if (JorvRemoteConfig::timerAdDelay > 0) {
    StopAdBreakAds = false;
    PauseAdBreakAds = false;
    adBreakTimerCheck = static_cast<float>(JorvRemoteConfig::timerAdDelay);
    StartRoutine(AdBreakNew());
  } else {
    StopAdBreakAds = true;
    PauseAdBreakAds = true;
    adBreakTimerCheck = 0;
  }
}

// Counts down in steps of one game second: with timerAdDelay 60, the sixtieth unpaused step asks
// for the advert. The count then starts again whether or not an advert was shown.
Routine AdsManager::AdBreakNew() {
  StopAdBreakAds = false;
  adBreakTimerCheck = static_cast<float>(JorvRemoteConfig::timerAdDelay);
  Log::Message("AdBreak Started");
  while (true) {
    co_await WaitForSeconds{1};
    // Tested before the stop flag: while paused the count keeps its value, and a stop asked for
    // meanwhile takes effect only once the pause is lifted.
    if (PauseAdBreakAds) {
      Log::Message("AdBreak Paused");
      co_await NextFrame{};
      continue;
    }
    Log::Message("AdBreak working");
    if (StopAdBreakAds) {
      StopAdBreakAds = false;
      co_return;
    }
    adBreakTimerCheck -= 1;
    AdBreakTimerTick.Invoke();
    if (adBreakTimerCheck <= 0) {
      ClearTimerText();
      ShowInterstitialAd("Intr_timer_ad", true);
      adBreakTimerCheck = static_cast<float>(JorvRemoteConfig::timerAdDelay);
    }
  }
}

// Leaves the game held when it returns. ContinueAdBreakFlow ends the hold after the panel is
// answered, and reads the placement from _placeholder because it starts long after this call.
void AdsManager::ShowInterWithBreak(const std::string& placeholder) {
  _placeholder = placeholder;
  HoldGame();
  SetBreakPanel(true);
  AudioListener::set_volume(0);
  ++adBreaksShown;
  if (JorvRemoteConfig::timerAdPanel) {
    ShowMRec("timer_ad_pnl");
    isBreakMrecShown_ = true;
  }
  if (autoContinueBreakSeconds >= 0) StartRoutine(AutoContinue());
}

Routine AdsManager::AutoContinue() {
  co_await WaitForSecondsRealtime{autoContinueBreakSeconds};
  // The panel may have been answered by hand during the wait; then there is nothing left to
  // continue.
  if (isBreakPanelShown_) ContinueADBreak();
}

void AdsManager::ContinueADBreak() {
  // One press continues; a second press while the loading panel is up changes nothing.
  if (!isBreakPanelShown_) return;
  SetBreakPanel(false);
  StartRoutine(ContinueAdBreakFlow());
}

Routine AdsManager::ContinueAdBreakFlow() {
  SetLoadingPanel(true);
  co_await WaitForSecondsRealtime{3};
  AdController* c = AdController::instance.get();
  // disableAds is read again here because adverts may have been turned off while the panel was up.
  if (!disableAds && c) c->ShowAd(AdType::INTERSTITIAL, _placeholder, nullptr);
  SetLoadingPanel(false);
  HideMRec();
  isBreakMrecShown_ = false;
  AudioListener::set_volume(1);
  GiveGameBack();
  ClearTimerText();
}

// Two overlapping flows from scale 1: the first stores 1 and sets 0, the second finds 0 and leaves
// the stored 1 alone. Had something set 0.5 in between, the second would store 0.5.
void AdsManager::HoldGame() {
  // The first hold, or a scale someone else set over an earlier one (the game is held at 0).
  if (gameHolds_ == 0 || Time::timeScale() != 0) foundTimeScale_ = Time::timeScale();
  ++gameHolds_;
  Time::set_timeScale(0);
}

void AdsManager::GiveGameBack() {
  if (gameHolds_ == 0) return;
  if (--gameHolds_ > 0) return;
  // A scale set by someone else meanwhile (a panel closed, an end screen) is theirs to keep.
  if (Time::timeScale() != 0) return;
  // The HUD paused the game around the flow's start (the pause panel asks for its
  // interstitial before it stops the game): a paused game gets no running clock back.
  const bool isPausedMeanwhile = GamePause::IsPaused() && foundTimeScale_ >= 1;
  // A found scale of 0 goes back as 0, so a game that was already stopped before the flow stays
  // stopped.
  Time::set_timeScale(isPausedMeanwhile ? 0 : foundTimeScale_);
}

void AdsManager::ReleaseHeldGame() {
  if (gameHolds_ == 0) return;
  SetBreakPanel(false);
  SetLoadingPanel(false);
  if (isBreakMrecShown_) HideMRec();  // only the break's own MREC, not one a panel asked for
  isBreakMrecShown_ = false;
  AudioListener::set_volume(1);
  // With two holds, a single GiveGameBack would only bring the count to 1 and leave the clock at
  // 0; forcing it to 1 makes the next call the last one.
  gameHolds_ = 1;  // every flow that held the game was cut short with it
  GiveGameBack();
  Log::Message("An advert flow was cut short: the game gets its time back");
}

// With no video ready the callback is dropped without being run, so a caller that must react asks
// IsRewardedAdReady first.
void AdsManager::ShowRewardedAd(const std::string& placeholder,
                                std::function<void()> onRewardComplete) {
  AdController* c = AdController::instance.get();
  if (!c || !c->IsRewardedAdAvailable()) return;
  Log::Message("========== Rewarded Ad Available ==========");
  c->ShowRewardedAd(std::move(onRewardComplete), placeholder);
  Log::Message("placeholder : " + placeholder);
}

bool AdsManager::IsRewardedAdReady() const {
  const AdController* c = AdController::instance.get();
  return c && c->IsRewardedAdAvailable();
}

bool AdsManager::HasAdvertNetwork() { return AdNetwork::Current() != nullptr; }

void AdsManager::TellNoRewardedAd() {
  AdController::NoAdAvailable();
  if (AdController* c = AdController::instance.get()) c->LoadRewardedAd();
}

void AdsManager::LoadInterstitial() {
  if (AdController* c = AdController::Instance()) c->LoadAd(AdType::INTERSTITIAL);
}

void AdsManager::RemoveAds() { AdConstants::disableAds(); }

void AdsManager::SetLoadingPanel(bool shown) {
  isLoadingPanelShown_ = shown;
  if (GameObject* panel = AdLoadingPanel.get()) panel->SetActive(shown);
}

// The flag is kept even when no panel object is assigned: ContinueADBreak and AutoContinue go by
// the flag, so the flow also works without the panel.
void AdsManager::SetBreakPanel(bool shown) {
  isBreakPanelShown_ = shown;
  if (GameObject* panel = AdBreakPanel.get()) panel->SetActive(shown);
}

void AdsManager::ClearTimerText() { AdBreakTimerCleared.Invoke(); }

}  // namespace dz
