#include "ads/ad_controller.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>

#include "ads/ad_constants.h"
#include "ads/ads_ids.h"
#include "ads/ads_manager.h"
#include "ads/game_pause.h"
#include "ads/jorv_admob.h"
#include "ads/native_popups.h"
#include "analytics/jorv_analysis_manager.h"
#include "analytics/jorv_remote_config.h"
#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/main_thread_queue.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/device/device.h"
#include "platform/foundation/log.h"
#include "platform/storage/prefs.h"

namespace dz {

DZ_REGISTER_COMPONENT(AdController);

namespace {

constexpr int kSplashScene = 0;
constexpr int kGameplayScene = 2;

// The delayed calls that time out each format's load, by AdFormat.
constexpr const char* kLoadWatchdogs[kAdFormatCount] = {
    "resetBannerAdisbeingLoaded", "resetMRecAdisbeingLoaded", "resetInterstitialAdisbeingLoaded",
    "resetRewardedAdisbeingLoaded", "resetAppOpenAdisbeingLoaded"};

int ActiveBuildIndex() { return SceneManager::GetActiveScene().buildIndex; }

}  // namespace

double AdController::Now() { return Time::S().realtimeSinceStartup; }

double AdController::RetryDelay(int attempts) { return std::pow(2.0, std::min(6, attempts)); }

AdNetwork* AdController::Sdk() const { return AdNetwork::Current(); }

AdController* AdController::Instance() {
  if (AdController* c = instance.get()) return c;
  Log::Error(
      "AdController instance is null. Make sure the instance is initialized before accessing it.");
  return nullptr;
}

AdController& AdController::FindOrCreate() {
  if (AdController* c = instance.get()) return *c;
  if (AdController* found = FindObjectOfType<AdController>()) return *found;
  return Engine::Current().CreateObject("AdController").AddComponent<AdController>();
}

void AdController::ResetStatics() {
  instance.reset();
  noRewardedVideoMethod.RemoveAll();
  cancelRewardedAdMethod.RemoveAll();
  reviewDialogMethod.RemoveAll();
  updateGameSoundMethod.RemoveAll();
  sdkInitializationAddition.RemoveAll();
  gaveRewardAction = nullptr;
  showMrecAfterAppOpen = false;
  mrecPlacement.clear();
  fullScreenShown = rewardsPaid = 0;
}

void AdController::Awake() {
  Log::Message("ID: " + Device::Current().uniqueIdentifier);
  // The log filter is not turned down here: the controller is made after the remote values
  // have set it for this device, and lowering it again would undo that.
  if (instance && instance.get() != this) {
    Destroy(&gameObject());
  } else {
    instance = Ref<AdController>(this);
    if (dontDestroyOnLoad) DontDestroyOnLoad(gameObject());
  }
  // Consent is given in the network's own configuration; the launch counts in both cases.
  AdConstants::CountGameSession();
}

void AdController::Update() {
  // The network's clock is the engine's real time, so a seeded run meets the same answers.
  if (AdNetwork* sdk = Sdk()) sdk->Advance(Now());
}

void AdController::OnDestroy() {
  if (isListening_ && Sdk()) Sdk()->SetListener(nullptr);
  if (instance.get() == this) instance.reset();
}

void AdController::StartAdController() {
  appOpenSplashCall = Prefs::GetInt("AppOpenSplash", 0);
  Prefs::SetInt("AppOpenSplash", 1);
  showMaxOpenAdOnSplashSecondTime = appOpenSplashCall != 0 || JorvRemoteConfig::ApOpn_first_time;
  AdNetwork* sdk = Sdk();
  if (!sdk) {
    Log::Message("No advert network in this run: adverts are off");
    return;
  }
  // Answers come on the network's thread; only the object's id crosses over.
  const ObjectId self = Id();
  sdk->SetListener([self](const AdEvent& e) {
    MainThreadQueue::Post([self, e] {
      if (auto* c = static_cast<AdController*>(ObjectRegistry::Find(self))) c->OnAdEvent(e);
    });
  });
  isListening_ = true;
  sdk->Initialize();
}

void AdController::WatchLoad(AdFormat format) {
  const char* name = kLoadWatchdogs[static_cast<int>(format)];
  CancelInvoke(name);  // the newest request's time counts
  Invoke(name, kLoadTimeoutSeconds, [this, format] { OnLoadTimedOut(format); });
}

void AdController::OnLoadTimedOut(AdFormat format) {
  Log::Message(fmt::format("The {} load got no answer in {} s: it counts as failed",
                           AdFormatName(format), kLoadTimeoutSeconds));
  AdEvent timedOut;
  timedOut.kind = AdEventKind::LoadFailed;
  timedOut.format = format;
  timedOut.error = AdErrorCode::NetworkTimeout;
  OnAdEvent(timedOut);
}

void AdController::ResumeGameAfterAdvert() {
  // A paused game stays paused; a flow of the facade that still holds the game gives it
  // back itself.
  if (GamePause::IsPaused()) return;
  if (const AdsManager* facade = AdsManager::instance.get(); facade && facade->isHoldingGame()) return;
  Time::set_timeScale(1);
}

void AdController::OnAdEvent(const AdEvent& e) {
  if (e.kind == AdEventKind::Initialised) {
    OnSdkInitialized();
    return;
  }
  switch (e.format) {
    case AdFormat::Banner:
      OnBannerEvent(e);
      break;
    case AdFormat::MRec:
      OnMRecEvent(e);
      break;
    case AdFormat::Interstitial:
      OnInterstitialEvent(e);
      break;
    case AdFormat::Rewarded:
      OnRewardedEvent(e);
      break;
    case AdFormat::AppOpen:
      OnAppOpenEvent(e);
      break;
  }
}

void AdController::OnSdkInitialized() {
  isSdkInitialized = true;
  Log::Message("Advert network initialised");
  InitializeBannerAds();
  InitializeMRecAds();
  if (showMaxOpenAdOnSplashSecondTime) InitializeAppOpenAds();
  InitializeInterstitialAds();
  InitializeRewardedAds();
  if (!showMaxOpenAdOnSplashSecondTime) InitializeAppOpenAds();
  sdkInitializationAddition.Invoke();
}

// ---- banner and MREC ----

bool AdController::IsBannerAdReadyToLoad() const {
  return !AdsIds::BannerAdUnitId().empty() && AdConstants::shouldDisplayAds() &&
         AdConstants::showBannerAd && isSdkInitialized;
}
bool AdController::IsBannerAdAvailable() const {
  return IsBannerAdReadyToLoad() && !isBannerAdisbeingLoaded;
}
bool AdController::IsMRecBannerAdReadToLoad() const {
  return !AdsIds::MRECBannerAdUnitId().empty() && AdConstants::shouldDisplayAds() &&
         AdConstants::showNativeBannerAd && isSdkInitialized;
}
bool AdController::IsMRecBannerAdAvailable() const {
  return IsMRecBannerAdReadToLoad() && !isMRECBannerAdisbeingLoaded;
}

void AdController::ShowBannerAd(BannerAdTypes type, const std::string& placement) {
  if (!AdConstants::shouldDisplayAds() || !useBannerAd) return;
  if (type == BannerAdTypes::BANNER || type == BannerAdTypes::ADAPTIVE) ShowBanner(placement);
  if (type == BannerAdTypes::NATIVE) ShowMRec(placement);
}

void AdController::HideBannerAd(BannerAdTypes type) {
  if (type == BannerAdTypes::BANNER || type == BannerAdTypes::ADAPTIVE) HideBanner();
  if (type == BannerAdTypes::NATIVE) HideMRec();
}

void AdController::ShowBanner(const std::string& placement) {
  Log::Message("-------- Showing Banner ad --------");
  isBannerAdisbeingLoaded = true;
  WatchLoad(AdFormat::Banner);
  if (AdNetwork* sdk = Sdk()) sdk->Show(AdFormat::Banner, AdsIds::BannerAdUnitId(), placement);
}

void AdController::HideBanner() {
  isBannerAdShowing = false;
  Log::Message("-------- Hiding Banner ad --------");
  if (AdNetwork* sdk = Sdk()) sdk->Hide(AdFormat::Banner);
}

void AdController::LoadBanner() {
  Log::Message("-------- Loading Banner ad --------");
  isBannerAdisbeingLoaded = true;
  WatchLoad(AdFormat::Banner);
  if (AdNetwork* sdk = Sdk()) sdk->Load(AdFormat::Banner, AdsIds::BannerAdUnitId());
}

void AdController::ShowMRec(const std::string& placement) {
  mrecPlacement = placement;
  if (AdsIds::MRECBannerAdUnitId().empty()) return;
  isMRECBannerAdShowing = false;
  isMRECBannerAdisbeingLoaded = true;
  WatchLoad(AdFormat::MRec);
  showMrecAfterAppOpen = true;
  Log::Warning("$$Tag: Showing MRec ");
  if (AdNetwork* sdk = Sdk()) sdk->Show(AdFormat::MRec, AdsIds::MRECBannerAdUnitId(), placement);
}

void AdController::HideMRec() {
  isMRECBannerAdShowing = false;
  showMrecAfterAppOpen = false;
  if (AdNetwork* sdk = Sdk()) sdk->Hide(AdFormat::MRec);
}

void AdController::LoadMRec() {
  if (AdsIds::MRECBannerAdUnitId().empty()) return;
  isMRECBannerAdShowing = false;
  isMRECBannerAdisbeingLoaded = true;
  WatchLoad(AdFormat::MRec);
  if (AdNetwork* sdk = Sdk())
    sdk->Show(AdFormat::MRec, AdsIds::MRECBannerAdUnitId(), mrecPlacement);
}

void AdController::ToggleBannerVisibility(bool show) {
  if (!useBannerAd || !AdConstants::shouldDisplayAds() || !isBannerAdShowing) return;
  if (AdNetwork* sdk = Sdk()) {
    if (show) {
      sdk->Show(AdFormat::Banner, AdsIds::BannerAdUnitId(), "Banner");
    } else {
      sdk->Hide(AdFormat::Banner);
    }
  }
}

void AdController::ToggleMRecVisibility(bool show) {
  if (!isMRECBannerAdShowing) return;
  if (AdNetwork* sdk = Sdk()) {
    if (show) {
      sdk->Show(AdFormat::MRec, AdsIds::MRECBannerAdUnitId(), mrecPlacement);
    } else {
      sdk->Hide(AdFormat::MRec);
    }
  }
}

void AdController::HideMrecForAppOpen() {
  if (!showMrecAfterAppOpen) return;
  if (AdController* c = instance.get()) c->HideMRec();
  showMrecAfterAppOpen = true;
}

void AdController::ShowMrecAfterAppOpen() {
  if (!showMrecAfterAppOpen) return;
  if (AdController* c = instance.get()) c->ShowMRec(mrecPlacement);
}

AdController::MrecPoint AdController::CustomMrecPosition(float d, float width, float height,
                                                         float bannerHeight) const {
  const float h = bannerHeight == 0 ? 60.f : bannerHeight;
  const float offset = useBannerHeightForMrecOffset ? 1.3f * h : mrecOffset;
  MrecPoint p;
  p.x = (width - 300.f * d) * 0.5f / d;
  p.y = MrecPosition == CustomMrecPos::Bottom ? (height - 250.f * d) / d - offset : offset;
  return p;
}

void AdController::InitializeBannerAds() {
  if (!useBannerAd || !IsBannerAdReadyToLoad()) return;
  Log::Message("-------- Initializing Banner ad --------");
  isBannerAdShowing = false;
  if (showBannerOnIntialization && !JorvRemoteConfig::use_admob_banner) LoadBanner();
}

void AdController::OnBannerEvent(const AdEvent& e) {
  switch (e.kind) {
    case AdEventKind::Loaded:
      if (JorvAnalysisManager* a = JorvAnalysisManager::Instance.get())
        a->AdAnalysis(BannerAdTypes::BANNER);
      Log::Message("-------- Banner ad loaded --------");
      isBannerAdisbeingLoaded = false;
      CancelInvoke(kLoadWatchdogs[static_cast<int>(AdFormat::Banner)]);
      isBannerAdShowing = true;
      bannerRetryAttempt = 0;
      if (showBannerOnIntialization && !JorvRemoteConfig::use_admob_banner) {
        ShowBannerAd(BannerAdTypes::BANNER, "BannerOnStart");
      }
      showBannerOnIntialization = false;
      break;
    case AdEventKind::LoadFailed:
      Log::Message(fmt::format("-------- Banner ad failed to load with error code: {} --------",
                               AdErrorCodeName(e.error)));
      isBannerAdisbeingLoaded = false;
      CancelInvoke(kLoadWatchdogs[static_cast<int>(AdFormat::Banner)]);
      isBannerAdShowing = false;
      ++bannerRetryAttempt;
      Invoke("LoadBanner", static_cast<float>(RetryDelay(bannerRetryAttempt)),
             [this] { LoadBanner(); });
      showBannerOnIntialization = false;
      break;
    case AdEventKind::RevenuePaid:
      Log::Message("-------- Banner ad revenue paid --------");
      TrackAdRevenue("Banner", e.impression);
      break;
    default:
      break;
  }
}

void AdController::InitializeMRecAds() {
  if (AdsIds::MRECBannerAdUnitId().empty()) return;
  Log::Message("-------- Initializing MRec Banner Ad  --------");
  isMRECBannerAdShowing = false;
}

void AdController::OnMRecEvent(const AdEvent& e) {
  switch (e.kind) {
    case AdEventKind::Loaded:
      if (JorvAnalysisManager* a = JorvAnalysisManager::Instance.get())
        a->AdAnalysis(BannerAdTypes::NATIVE);
      Log::Message("-------- MRec ad loaded --------");
      isMRECBannerAdisbeingLoaded = false;
      CancelInvoke(kLoadWatchdogs[static_cast<int>(AdFormat::MRec)]);
      isMRECBannerAdShowing = true;
      mRecRetryAttempt = 0;
      break;
    case AdEventKind::LoadFailed:
      Log::Message(fmt::format("-------- MRec ad failed to load with error code: {} --------",
                               AdErrorCodeName(e.error)));
      isMRECBannerAdisbeingLoaded = false;
      CancelInvoke(kLoadWatchdogs[static_cast<int>(AdFormat::MRec)]);
      isMRECBannerAdShowing = false;
      ++mRecRetryAttempt;
      break;
    case AdEventKind::RevenuePaid:
      Log::Message("-------- MRec ad revenue paid --------");
      TrackAdRevenue("Native", e.impression);
      break;
    default:
      break;
  }
}

void AdController::TrackAdRevenue(const std::string& adString, const PaidImpression& info) {
  JorvAnalysisManager* a = JorvAnalysisManager::Instance.get();
  if (!a) return;
  a->PaidAdAnalytics(adString,
                     AdInfo{info.networkName, info.adUnitIdentifier, info.adFormat, info.revenue});
}

void AdController::PromptRateMenu(bool /*ratePopUp*/) {
  if (!AdConstants::shouldDisplayRateMenu()) return;
  HideMRec();
  reviewDialogMethod.Invoke();
}

void AdController::UpdateGameSound(bool status) {
  Log::Message(fmt::format("-------- Game Sound => {} --------", status ? "ON" : "OFF"));
  updateGameSoundMethod.Invoke(status);
}

// ---- full-screen formats ----

void AdController::ShowAd(AdType type, const std::string& adPlacement,
                          std::function<void()> rewardAction) {
  switch (type) {
    case AdType::REWARDED:
    case AdType::REWARDED_INTERSTITIAL:
      if (!rewardAction) Log::Message("Your Reward Action is null User will not Get any Reward");
      ShowRewardedAd(std::move(rewardAction), adPlacement);
      break;
    case AdType::STATIC:
    case AdType::INTERSTITIAL:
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

bool AdController::IsInterTimeComplete() const {
  return interstitialCappingTime + JorvRemoteConfig::adDelayTime_sdk <= Now();
}
bool AdController::IsAppOpenTimeComplete() const {
  return appOpenCappingTime + JorvRemoteConfig::adDelayTime_sdk <= Now();
}

bool AdController::IsInterstitialReadyToLoad() const {
  return !AdsIds::InterstitialAdUnitId().empty() && AdConstants::shouldDisplayAds() &&
         AdConstants::showInterstitialAd && !isInterstitialAdisbeingLoaded && isSdkInitialized;
}
bool AdController::IsInterstitialAdAvailable() const {
  return !AdsIds::InterstitialAdUnitId().empty() && Sdk() &&
         Sdk()->IsReady(AdFormat::Interstitial) && AdConstants::shouldDisplayAds() &&
         AdConstants::showInterstitialAd && isSdkInitialized &&
         Now() - currentTime_Interstitial >= AdConstants::adDelay;
}
bool AdController::IsRewardedAdReadyToLoad() const {
  return !AdsIds::RewardedAdUnitId().empty() && AdConstants::showRewardedAd &&
         !isRewardedAdisbeingLoaded && isSdkInitialized;
}
bool AdController::IsRewardedAdAvailable() const {
  return !AdsIds::RewardedAdUnitId().empty() && Sdk() && Sdk()->IsReady(AdFormat::Rewarded) &&
         AdConstants::showRewardedAd &&
         Now() - currentTime_Rewarded >= AdConstants::AdDelayReward && isSdkInitialized;
}
bool AdController::IsAppOpenAdReadyToLoad() const {
  return !AdsIds::AppOpenAdUnitId_MAX().empty() && AdConstants::shouldDisplayAds() &&
         AdConstants::showMediationAppOpen && !isAppOpenAdisbeingLoaded && isSdkInitialized;
}
bool AdController::IsAppOpenAdAvailable() const {
  return !AdsIds::AppOpenAdUnitId_MAX().empty() && Sdk() && Sdk()->IsReady(AdFormat::AppOpen) &&
         AdConstants::shouldDisplayAds() && AdConstants::showMediationAppOpen &&
         Now() - currentTime_AppOpenAd >= AdConstants::adDelay && isSdkInitialized;
}

void AdController::ResetInterstitialTime() { currentTime_Interstitial = Now(); }
void AdController::ResetRewardedTime() { currentTime_Rewarded = Now(); }
void AdController::ResetAppOpenTime() { currentTime_AppOpenAd = Now(); }

void AdController::InitializeInterstitialAds() {
  if (!IsInterstitialReadyToLoad()) return;
  Log::Message("-------- Initializing interstitial Ad --------");
  ResetInterstitialTime();
  LoadInterstitial();
}

void AdController::LoadInterstitial() {
  if (isIntersitialOpened || !IsInterstitialReadyToLoad()) return;
  isInterstitialAdisbeingLoaded = true;
  WatchLoad(AdFormat::Interstitial);
  if (AdNetwork* sdk = Sdk()) sdk->Load(AdFormat::Interstitial, AdsIds::InterstitialAdUnitId());
}

void AdController::ShowInterstitial(const std::string& adPlacement) {
  if (!IsInterTimeComplete()) {
    Log::Message("--------Not Showing Inter Due To Time Capping.--------");
    return;
  }
  if (IsInterstitialAdAvailable()) {
    if (JorvAnalysisManager* a = JorvAnalysisManager::Instance.get())
      a->AdAnalysis(AdType::INTERSTITIAL);
    AdConstants::resumeFromAds = true;
    isIntersitialOpened = true;
    AdConstants::IsAdWasShowing = true;
    Sdk()->Show(AdFormat::Interstitial, AdsIds::InterstitialAdUnitId(), adPlacement);
  } else {
    Log::Message("-------- Interstitial Ad is not ready yet --------");
    LoadInterstitial();
  }
}

void AdController::OnInterstitialEvent(const AdEvent& e) {
  switch (e.kind) {
    case AdEventKind::Loaded:
      Log::Message("-------- Interstitial loaded --------");
      isInterstitialAdisbeingLoaded = false;
      CancelInvoke(kLoadWatchdogs[static_cast<int>(AdFormat::Interstitial)]);
      interstitialRetryAttempt = 0;
      break;
    case AdEventKind::LoadFailed:
      ++interstitialRetryAttempt;
      Log::Message(fmt::format("-------- Interstitial failed to load with error code: {} --------",
                               AdErrorCodeName(e.error)));
      isInterstitialAdisbeingLoaded = false;
      CancelInvoke(kLoadWatchdogs[static_cast<int>(AdFormat::Interstitial)]);
      Invoke("LoadInterstitial", static_cast<float>(RetryDelay(interstitialRetryAttempt)),
             [this] { LoadInterstitial(); });
      break;
    case AdEventKind::DisplayFailed:
      AdConstants::resumeFromAds = false;
      Log::Message(
          fmt::format("-------- Interstitial failed to display with error code: {} --------",
                      AdErrorCodeName(e.error)));
      isIntersitialOpened = false;
      LoadInterstitial();
      ResumeGameAfterAdvert();
      break;
    case AdEventKind::Displayed:
      Log::Message("-------- Interstitial Display Event --------");
      ++fullScreenShown;
      break;
    case AdEventKind::Hidden:
      AdConstants::resumeFromAds = false;
      Log::Message("-------- Interstitial dismissed --------");
      ResetInterstitialTime();
      interstitialCappingTime = appOpenCappingTime = Now();
      isIntersitialOpened = false;
      LoadInterstitial();
      ResumeGameAfterAdvert();
      break;
    case AdEventKind::RevenuePaid:
      Log::Message("-------- Interstitial revenue paid --------");
      TrackAdRevenue("Interstitial", e.impression);
      break;
    default:
      break;
  }
}

void AdController::InitializeRewardedAds() {
  if (!IsRewardedAdReadyToLoad()) return;
  Log::Message("-------- Initializing Rewarded Ad --------");
  ResetRewardedTime();
  LoadRewardedAd();
}

void AdController::LoadRewardedAd() {
  if (!IsRewardedAdReadyToLoad()) return;
  isRewardedAdisbeingLoaded = true;
  WatchLoad(AdFormat::Rewarded);
  if (AdNetwork* sdk = Sdk()) sdk->Load(AdFormat::Rewarded, AdsIds::RewardedAdUnitId());
}

void AdController::ShowRewardedAd(std::function<void()> rewardAction,
                                  const std::string& adPlacement) {
  gaveRewardAction = std::move(rewardAction);
  AdConstants::sawRewarded = false;
  if (IsRewardedAdAvailable()) {
    if (JorvAnalysisManager* a = JorvAnalysisManager::Instance.get())
      a->AdAnalysis(AdType::REWARDED);
    AdConstants::resumeFromAds = true;
    AdConstants::IsAdWasShowing = true;
    Sdk()->Show(AdFormat::Rewarded, AdsIds::RewardedAdUnitId(), adPlacement);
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

void AdController::OnRewardedEvent(const AdEvent& e) {
  switch (e.kind) {
    case AdEventKind::Loaded:
      Log::Message("-------- Rewarded ad loaded --------");
      isRewardedAdisbeingLoaded = false;
      CancelInvoke(kLoadWatchdogs[static_cast<int>(AdFormat::Rewarded)]);
      rewardedRetryAttempt = 0;
      break;
    case AdEventKind::LoadFailed:
      ++rewardedRetryAttempt;
      Log::Message(fmt::format("-------- Rewarded ad failed to load with error code: {} --------",
                               AdErrorCodeName(e.error)));
      isRewardedAdisbeingLoaded = false;
      CancelInvoke(kLoadWatchdogs[static_cast<int>(AdFormat::Rewarded)]);
      Invoke("LoadRewardedAd", static_cast<float>(RetryDelay(rewardedRetryAttempt)),
             [this] { LoadRewardedAd(); });
      break;
    case AdEventKind::DisplayFailed:
      AdConstants::resumeFromAds = false;
      Log::Message(
          fmt::format("-------- Rewarded ad failed to display with error code: {} --------",
                      AdErrorCodeName(e.error)));
      NoAdAvailable();
      LoadRewardedAd();
      break;
    case AdEventKind::Displayed:
      Log::Message("-------- Rewarded ad displayed --------");
      ++fullScreenShown;
      break;
    case AdEventKind::RewardReceived:
      Log::Message("-------- Rewarded ad received reward --------");
      AdConstants::sawRewarded = true;
      break;
    case AdEventKind::Hidden:
      AdConstants::resumeFromAds = false;
      Log::Message("-------- Rewarded ad dismissed --------");
      ResetRewardedTime();
      interstitialCappingTime = Now();
      DecideForReward();
      LoadRewardedAd();
      ResumeGameAfterAdvert();
      break;
    case AdEventKind::RevenuePaid:
      Log::Message("-------- Rewarded ad revenue paid --------");
      TrackAdRevenue("Rewarded", e.impression);
      break;
    default:
      break;
  }
}

void AdController::DecideForReward() {
  if (!AdConstants::sawRewarded) {
    Log::Message("-------- Reward Skipped --------");
    cancelRewardedAdMethod.Invoke();
    return;
  }
  // Paid once: the flag is spent, so a second close (or a late event) pays nothing more.
  AdConstants::sawRewarded = false;
  if (shouldResetIntersititialTimeOnReward) {
    ResetInterstitialTime();
    interstitialCappingTime = Now();
  }
  Log::Message("-------- Gave Reward --------");
  ++rewardsPaid;
  if (gaveRewardAction) gaveRewardAction();
}

void AdController::InitializeAppOpenAds() {
  if (!IsAppOpenAdReadyToLoad() || !JorvRemoteConfig::Use_AppOpen_Ad) return;
  Log::Message("-------- Initializing App Open Ad --------");
  ResetAppOpenTime();
  reloadAppOpen();
}

void AdController::reloadAppOpen() {
  if (AdNetwork* sdk = Sdk()) sdk->Load(AdFormat::AppOpen, AdsIds::AppOpenAdUnitId_MAX());
}

void AdController::OnAppOpenEvent(const AdEvent& e) {
  switch (e.kind) {
    case AdEventKind::Loaded:
      isAppOpenAdisbeingLoaded = false;
      CancelInvoke(kLoadWatchdogs[static_cast<int>(AdFormat::AppOpen)]);
      if (ActiveBuildIndex() == kSplashScene && showMaxOpenAdOnSplashSecondTime) {
        ShowMediationAppOpen(appOpenSplashCall == 0 && JorvRemoteConfig::ApOpn_first_time
                                 ? "AppOpenFirstTime"
                                 : "AppOpenSecondTimeonward");
        showMaxOpenAdOnSplashSecondTime = false;
      }
      Log::Message("=============> Loaded App Open Ads <===============");
      break;
    case AdEventKind::LoadFailed:
      isAppOpenAdisbeingLoaded = false;
      CancelInvoke(kLoadWatchdogs[static_cast<int>(AdFormat::AppOpen)]);
      Log::Message("=============> Load Failed App Open Ads <===============");
      ++appOpenRetryAttempt;  // never reset: after six failures every retry waits 64 s
      Invoke("reloadAppOpen", static_cast<float>(RetryDelay(appOpenRetryAttempt)),
             [this] { reloadAppOpen(); });
      break;
    case AdEventKind::DisplayFailed:
      Log::Message("=============> Display Failed App Open Ads <===============");
      AdConstants::IsAdWasShowing = false;
      break;
    case AdEventKind::Displayed:
      Log::Message("=============> Display App Open Ads <===============");
      ++fullScreenShown;
      break;
    case AdEventKind::Hidden: {
      if (IsAppOpenAdReadyToLoad()) {
        Log::Message("=============> Closed App Open Ads <===============");
        ResetAppOpenTime();
        appOpenCappingTime = interstitialCappingTime = Now();
        isAppOpenAdisbeingLoaded = true;
        WatchLoad(AdFormat::AppOpen);
        reloadAppOpen();
      }
      ShowMrecAfterAppOpen();
      if (ActiveBuildIndex() == kGameplayScene) ResumeGameAfterAdvert();
      break;
    }
    case AdEventKind::RevenuePaid:
      Log::Message("=============> App Open Ads Renevue Paid <===============");
      TrackAdRevenue("App_Open", e.impression);
      break;
    default:
      break;
  }
}

void AdController::OnApplicationPause(bool paused) {
  if (paused) return;
  Log::Message("=============> Calling App Open Ads <===============");
  ShowMediationAppOpen("AppOpenOnResume");
}

void AdController::ShowMediationAppOpen(const std::string& placement) {
  if (!JorvRemoteConfig::Use_AppOpen_Ad) return;
  Log::Message(fmt::format("Is AD Was Showin: {}", AdConstants::IsAdWasShowing ? "True" : "False"));
  if (AdConstants::IsAdWasShowing) {
    AdConstants::IsAdWasShowing = false;
    return;
  }
  if (!AdConstants::shouldDisplayAds()) return;
  JorvAdmob* second = JorvAdmob::Instance.get();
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
    if (JorvAnalysisManager* a = JorvAnalysisManager::Instance.get())
      a->AdAnalysis(AdType::OPEN_AD_MAX);
    AdConstants::IsAdWasShowing = true;
    HideMrecForAppOpen();
    sdk->Show(AdFormat::AppOpen, AdsIds::AppOpenAdUnitId_MAX(), placement);
  } else {
    Log::Message("Load App Open Ad");
    sdk->Load(AdFormat::AppOpen, AdsIds::AppOpenAdUnitId_MAX());
  }
}

}  // namespace dz
