// The full-screen formats: interstitial, rewarded and app-open adverts, their caps, the
// steps their closes add to the common state machine, and the reward decision.
#include "ads/ad_controller.h"

#include <fmt/format.h>

#include "ads/ad_constants.h"
#include "ads/ads_ids.h"
#include "ads/jorv_admob.h"
#include "ads/native_popups.h"
#include "analytics/jorv_analysis_manager.h"
#include "analytics/jorv_remote_config.h"
#include "platform/core/scene.h"
#include "platform/foundation/log.h"

namespace dz {

namespace {

// Decides when a full-screen advert may appear and what follows once it closes. A request passes
// the caps and the readiness checks and ends in PutOnScreen; if nothing is ready, it asks for a
// load and is then forgotten. The close comes back through the Hidden steps, which renew the
// stamps and caps, load the next advert and let the game run again. The formats share the two
// capping times, so closing one can hold back another, and IsAdWasShowing, which keeps an app-open
// advert from following another advert.
constexpr int kSplashScene = 0;
constexpr int kGameplayScene = 2;

int ActiveBuildIndex() { return SceneManager::GetActiveScene().buildIndex; }

}  // namespace

void AdController::ShowAd(AdType type, const std::string& adPlacement,
                          std::function<void()> rewardAction) {
  switch (type) {
    case AdType::REWARDED:
    case AdType::REWARDED_INTERSTITIAL:
      // Only a log line: the advert is still shown, and its reward is counted though nothing is
      // called.
      if (!rewardAction) Log::Message("Your Reward Action is null User will not Get any Reward");
      ShowRewardedAd(std::move(rewardAction), adPlacement);
      break;
    case AdType::STATIC:
    case AdType::INTERSTITIAL:
      // Tested here as well as in IsAllowed, so a player without adverts causes neither the "not
      // ready" line nor a load request.
      if (AdConstants::shouldDisplayAds()) ShowInterstitial(adPlacement);
      break;
    default:
      break;
  }
}

void AdController::LoadAd(AdType type) {
  switch (type) {
    case AdType::REWARDED:
    case AdType::REWARDED_INTERSTITIAL:
      LoadRewardedAd();
      break;
    case AdType::STATIC:
    case AdType::INTERSTITIAL:
      if (AdConstants::shouldDisplayAds()) LoadInterstitial();
      break;
    default:
      break;
  }
}

// With adDelayTime_sdk at 30, an interstitial closed at 100 s blocks the next until 130 s. Before
// the first close the time is kEarliestTime, so the cap is already met.
bool AdController::IsInterTimeComplete() const {
  return interstitialCappingTime + JorvRemoteConfig::adDelayTime_sdk <= Now();
}
bool AdController::IsAppOpenTimeComplete() const {
  return appOpenCappingTime + JorvRemoteConfig::adDelayTime_sdk <= Now();
}

bool AdController::IsInterstitialReadyToLoad() const { return IsIdle(AdFormat::Interstitial); }
bool AdController::IsRewardedAdReadyToLoad() const { return IsIdle(AdFormat::Rewarded); }
bool AdController::IsAppOpenAdReadyToLoad() const { return IsIdle(AdFormat::AppOpen); }
bool AdController::IsInterstitialAdAvailable() const {
  return IsReadyToShow(AdFormat::Interstitial);
}
bool AdController::IsRewardedAdAvailable() const { return IsReadyToShow(AdFormat::Rewarded); }

// These three restart the minimum age that IsReadyToShow tests, which is separate from the capping
// times.
void AdController::ResetInterstitialTime() { currentTime_Interstitial = Now(); }
void AdController::ResetRewardedTime() { currentTime_Rewarded = Now(); }
void AdController::ResetAppOpenTime() { currentTime_AppOpenAd = Now(); }

void AdController::InitializeInterstitialAds() {
  InitializeFullScreen(AdFormat::Interstitial, "-------- Initializing interstitial Ad --------");
}

void AdController::InitializeRewardedAds() {
  InitializeFullScreen(AdFormat::Rewarded, "-------- Initializing Rewarded Ad --------");
}

void AdController::InitializeAppOpenAds() {
  if (!JorvRemoteConfig::Use_AppOpen_Ad) return;
  InitializeFullScreen(AdFormat::AppOpen, "-------- Initializing App Open Ad --------");
}

// ---- interstitial ----

void AdController::LoadInterstitial() {
  // No load while an interstitial is open; the next one is asked for when it closes or fails to
  // display.
  if (isIntersitialOpened || !IsInterstitialReadyToLoad()) return;
  LoadFullScreen(AdFormat::Interstitial);
}

void AdController::ShowInterstitial(const std::string& adPlacement) {
  // Tested before readiness, so a request inside the cap neither shows nor loads anything.
  if (!IsInterTimeComplete()) {
    Log::Message("--------Not Showing Inter Due To Time Capping.--------");
    return;
  }
  if (IsInterstitialAdAvailable()) {
    isIntersitialOpened = true;
    PutOnScreen(AdFormat::Interstitial, AdType::INTERSTITIAL, adPlacement);
  } else {
    Log::Message("-------- Interstitial Ad is not ready yet --------");
    // The request is not remembered: the advert that arrives waits for the next call.
    LoadInterstitial();
  }
}

void AdController::EndInterstitial() {
  // Must be cleared first, or LoadInterstitial would return at once and no next advert would be
  // loaded. A close and a failed display both end here, but only the close renews the stamps.
  isIntersitialOpened = false;
  LoadInterstitial();
  ResumeGameAfterAdvert();
}

void AdController::OnInterstitialHidden() {
  Log::Message("-------- Interstitial dismissed --------");
  ResetInterstitialTime();
  // Holds back app-open adverts too, so returning from an interstitial does not soon bring another
  // full-screen advert.
  interstitialCappingTime = appOpenCappingTime = Now();
  EndInterstitial();
}

// ---- rewarded ----

void AdController::LoadRewardedAd() {
  if (!IsRewardedAdReadyToLoad()) return;
  LoadFullScreen(AdFormat::Rewarded);
}

void AdController::ShowRewardedAd(std::function<void()> rewardAction,
                                  const std::string& adPlacement) {
  // The action and the flag are replaced before the readiness test, so a reward reported for an
  // earlier advert cannot pay this request's action.
  rewardAction_ = std::move(rewardAction);
  sawRewarded = false;
  if (IsRewardedAdAvailable()) {
    PutOnScreen(AdFormat::Rewarded, AdType::REWARDED, adPlacement);
  } else {
    Log::Message("-------- Rewarded Ad is not ready yet --------");
    NoAdAvailable();
    LoadRewardedAd();
  }
}

void AdController::NoAdAvailable() {
  Log::Message("-------- No Rewarded Ad Available --------");
  NativePopups::ShowAlert("Try Later", "Ad is Not Available right now.", "OK", nullptr);
  noRewardedVideoMethod.Invoke();
}

// The player gets the same alert as when no advert was loaded. The reward is not decided here, so
// the stored action is not run.
void AdController::OnRewardedDisplayFailed() {
  NoAdAvailable();
  LoadRewardedAd();
}

void AdController::OnRewardedHidden() {
  Log::Message("-------- Rewarded ad dismissed --------");
  ResetRewardedTime();
  // Only the interstitial cap is renewed; the app-open cap stays as it was.
  interstitialCappingTime = Now();
  // Paid before the game resumes: if the action pauses the game, ResumeGameAfterAdvert sees the
  // pause and leaves the time scale alone.
  DecideForReward();
  LoadRewardedAd();
  ResumeGameAfterAdvert();
}

void AdController::DecideForReward() {
  if (!sawRewarded) {
    Log::Message("-------- Reward Skipped --------");
    return;
  }
  // Paid once: the flag is spent, so a second close (or a late event) pays nothing more.
  sawRewarded = false;
  Log::Message("-------- Gave Reward --------");
  // Counts earned rewards, including those whose action is empty.
  ++rewardsPaid;
  if (rewardAction_) rewardAction_();
}

// ---- app-open ----

void AdController::reloadAppOpen() {
  if (AdNetwork* sdk = Sdk()) sdk->Load(AdFormat::AppOpen, AdsIds::AppOpenAdUnitId_MAX());
}

void AdController::OnAppOpenLoadAnswered(bool isLoaded) {
  // The splash scene shows the first app-open advert that loads, from the second launch on
  // (or the first, when the remote values say so).
  if (!isLoaded || ActiveBuildIndex() != kSplashScene || !showMaxOpenAdOnSplashSecondTime) return;
  ShowMediationAppOpen(appOpenSplashCall == 0 && JorvRemoteConfig::ApOpn_first_time
                           ? "AppOpenFirstTime"
                           : "AppOpenSecondTimeonward");
  // The chance is spent even if the call above was turned away by a cap or the shared flag, so a
  // later load in the splash scene shows nothing by itself.
  showMaxOpenAdOnSplashSecondTime = false;
}

// PutOnScreen had set the flag, but no advert came up; left set, it would make the next app-open
// attempt be skipped for nothing.
void AdController::OnAppOpenDisplayFailed() { AdConstants::IsAdWasShowing = false; }

void AdController::OnAppOpenHidden() {
  if (IsAppOpenAdReadyToLoad()) {
    Log::Message("=============> Closed App Open Ads <===============");
    ResetAppOpenTime();
    // Both caps start again, so an interstitial must also wait adDelayTime_sdk after an app-open
    // advert.
    appOpenCappingTime = interstitialCappingTime = Now();
    LoadFullScreen(AdFormat::AppOpen);
  }
  // Outside the test above, so the MREC comes back even when no new load may begin.
  ShowMrecAfterAppOpen();
  if (ActiveBuildIndex() == kGameplayScene) ResumeGameAfterAdvert();
}

void AdController::OnApplicationPause(bool paused) {
  // Only the return to the app counts, not the leaving of it.
  if (paused) return;
  Log::Message("=============> Calling App Open Ads <===============");
  ShowMediationAppOpen("AppOpenOnResume");
}

void AdController::ShowMediationAppOpen(const std::string& placement) {
  if (!JorvRemoteConfig::Use_AppOpen_Ad) return;
  Log::Message(fmt::format("Is AD Was Showin: {}", AdConstants::IsAdWasShowing ? "True" : "False"));
  if (AdConstants::IsAdWasShowing) {
    // The flag works once: after an interstitial, the first return to the app clears it and shows
    // nothing, and the second may show an advert if the cap allows.
    AdConstants::IsAdWasShowing = false;
    return;
  }
  if (!AdConstants::shouldDisplayAds()) return;
  JorvAdmob* second = JorvAdmob::Instance.get();
  // The second SDK comes first when the remote values allow it and it holds an advert; the cap
  // below applies only to the mediation network.
  if (JorvRemoteConfig::use_admob_appOpen && second && second->IsAppOpenAvailable()) {
    second->ShowAppOpenAd();
    AdConstants::IsAdWasShowing = true;
    return;
  }
  if (!IsAppOpenTimeComplete()) {
    Log::Message("----- Not Showing App Open Ad due to Time Capping. ------");
    return;
  }
  AdNetwork* sdk = Sdk();
  if (!sdk) return;
  if (sdk->IsReady(AdFormat::AppOpen)) {
    // Taken down before the advert goes up; OnAppOpenHidden puts it back.
    HideMrecForAppOpen();
    PutOnScreen(AdFormat::AppOpen, AdType::OPEN_AD_MAX, placement);
  } else {
    Log::Message("Load App Open Ad");
    sdk->Load(AdFormat::AppOpen, AdsIds::AppOpenAdUnitId_MAX());
  }
}

}  // namespace dz
