// The controller's life, its start on the network, and the one state machine every format's
// answers run through, with the table of what differs between the formats.
#include "ads/ad_controller.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <optional>

#include "ads/ad_constants.h"
#include "ads/ads_ids.h"
#include "ads/ads_manager.h"
#include "ads/game_pause.h"
#include "analytics/jorv_analysis_manager.h"
#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/main_thread_queue.h"
#include "platform/core/time.h"
#include "platform/device/device.h"
#include "platform/foundation/log.h"
#include "platform/storage/prefs.h"
#include "analytics/jorv_remote_config.h"

namespace dz {

DZ_REGISTER_COMPONENT(AdController);

// One row a format: its unit, switch, flags and counters, the steps its transitions add to
// the common ones, and its log lines. A null step or line: the format has none there.
struct AdController::FormatRules {
  AdFormat format;
  std::string (*unitId)();
  bool AdSwitches::*isSwitchedOn;
  bool needsAdsOn;  // false: removing adverts keeps the format (rewarded videos)
  bool AdController::*isLoading;
  int AdController::*retryAttempt;
  bool AdController::*isShowing;  // banner and MREC: on screen once loaded
  double AdController::*stamp;    // full-screen: when it was last started or closed
  const char* watchdogName;       // the delayed call that times out a load
  void (AdController::*load)();
  const char* loadName;             // the delayed call that retries a failed load
  bool retriesFailedLoads;          // false: the next request loads again (MREC)
  bool resetsRetriesOnLoad;         // false: the series is never reset (app-open)
  std::optional<BannerAdTypes> loadReport;  // reported to analytics when loaded
  void (AdController::*onLoadAnswered)(bool isLoaded);
  bool logsLoadAnswerLast;  // the answer's line comes after its extra step
  void (AdController::*onDisplayFailed)();
  void (AdController::*onHidden)();
  const char* revenueName;  // the impression's kind in analytics
  const char* loaded;
  const char* loadFailed;     // {}: the error code
  const char* displayFailed;  // {}: the error code
  const char* displayed;
  const char* rewardReceived;
  const char* revenuePaid;
};

const AdController::FormatRules& AdController::RulesOf(AdFormat format) {
  static const FormatRules kRules[kAdFormatCount] = {
      {.format = AdFormat::Banner,
       .unitId = &AdsIds::BannerAdUnitId,
       .isSwitchedOn = &AdSwitches::showBannerAd,
       .needsAdsOn = true,
       .isLoading = &AdController::isBannerAdisbeingLoaded,
       .retryAttempt = &AdController::bannerRetryAttempt,
       .isShowing = &AdController::isBannerAdShowing,
       .stamp = nullptr,
       .watchdogName = "resetBannerAdisbeingLoaded",
       .load = &AdController::LoadBanner,
       .loadName = "LoadBanner",
       .retriesFailedLoads = true,
       .resetsRetriesOnLoad = true,
       .loadReport = BannerAdTypes::BANNER,
       .onLoadAnswered = &AdController::OnBannerLoadAnswered,
       .logsLoadAnswerLast = false,
       .onDisplayFailed = nullptr,
       .onHidden = nullptr,
       .revenueName = "Banner",
       .loaded = "-------- Banner ad loaded --------",
       .loadFailed = "-------- Banner ad failed to load with error code: {} --------",
       .displayFailed = nullptr,
       .displayed = nullptr,
       .rewardReceived = nullptr,
       .revenuePaid = "-------- Banner ad revenue paid --------"},
      {.format = AdFormat::MRec,
       .unitId = &AdsIds::MRECBannerAdUnitId,
       .isSwitchedOn = &AdSwitches::showNativeBannerAd,
       .needsAdsOn = true,
       .isLoading = &AdController::isMRECBannerAdisbeingLoaded,
       .retryAttempt = &AdController::mRecRetryAttempt,
       .isShowing = &AdController::isMRECBannerAdShowing,
       .stamp = nullptr,
       .watchdogName = "resetMRecAdisbeingLoaded",
       .load = &AdController::LoadMRec,
       .loadName = "LoadMRec",
       .retriesFailedLoads = false,
       .resetsRetriesOnLoad = true,
       .loadReport = BannerAdTypes::NATIVE,
       .onLoadAnswered = nullptr,
       .logsLoadAnswerLast = false,
       .onDisplayFailed = nullptr,
       .onHidden = nullptr,
       .revenueName = "Native",
       .loaded = "-------- MRec ad loaded --------",
       .loadFailed = "-------- MRec ad failed to load with error code: {} --------",
       .displayFailed = nullptr,
       .displayed = nullptr,
       .rewardReceived = nullptr,
       .revenuePaid = "-------- MRec ad revenue paid --------"},
      {.format = AdFormat::Interstitial,
       .unitId = &AdsIds::InterstitialAdUnitId,
       .isSwitchedOn = &AdSwitches::showInterstitialAd,
       .needsAdsOn = true,
       .isLoading = &AdController::isInterstitialAdisbeingLoaded,
       .retryAttempt = &AdController::interstitialRetryAttempt,
       .isShowing = nullptr,
       .stamp = &AdController::currentTime_Interstitial,
       .watchdogName = "resetInterstitialAdisbeingLoaded",
       .load = &AdController::LoadInterstitial,
       .loadName = "LoadInterstitial",
       .retriesFailedLoads = true,
       .resetsRetriesOnLoad = true,
       .loadReport = std::nullopt,
       .onLoadAnswered = nullptr,
       .logsLoadAnswerLast = false,
       .onDisplayFailed = &AdController::EndInterstitial,
       .onHidden = &AdController::OnInterstitialHidden,
       .revenueName = "Interstitial",
       .loaded = "-------- Interstitial loaded --------",
       .loadFailed = "-------- Interstitial failed to load with error code: {} --------",
       .displayFailed = "-------- Interstitial failed to display with error code: {} --------",
       .displayed = "-------- Interstitial Display Event --------",
       .rewardReceived = nullptr,
       .revenuePaid = "-------- Interstitial revenue paid --------"},
      {.format = AdFormat::Rewarded,
       .unitId = &AdsIds::RewardedAdUnitId,
       .isSwitchedOn = &AdSwitches::showRewardedAd,
       .needsAdsOn = false,
       .isLoading = &AdController::isRewardedAdisbeingLoaded,
       .retryAttempt = &AdController::rewardedRetryAttempt,
       .isShowing = nullptr,
       .stamp = &AdController::currentTime_Rewarded,
       .watchdogName = "resetRewardedAdisbeingLoaded",
       .load = &AdController::LoadRewardedAd,
       .loadName = "LoadRewardedAd",
       .retriesFailedLoads = true,
       .resetsRetriesOnLoad = true,
       .loadReport = std::nullopt,
       .onLoadAnswered = nullptr,
       .logsLoadAnswerLast = false,
       .onDisplayFailed = &AdController::OnRewardedDisplayFailed,
       .onHidden = &AdController::OnRewardedHidden,
       .revenueName = "Rewarded",
       .loaded = "-------- Rewarded ad loaded --------",
       .loadFailed = "-------- Rewarded ad failed to load with error code: {} --------",
       .displayFailed = "-------- Rewarded ad failed to display with error code: {} --------",
       .displayed = "-------- Rewarded ad displayed --------",
       .rewardReceived = "-------- Rewarded ad received reward --------",
       .revenuePaid = "-------- Rewarded ad revenue paid --------"},
      {.format = AdFormat::AppOpen,
       .unitId = &AdsIds::AppOpenAdUnitId_MAX,
       .isSwitchedOn = &AdSwitches::showMediationAppOpen,
       .needsAdsOn = true,
       .isLoading = &AdController::isAppOpenAdisbeingLoaded,
       .retryAttempt = &AdController::appOpenRetryAttempt,
       .isShowing = nullptr,
       .stamp = &AdController::currentTime_AppOpenAd,
       .watchdogName = "resetAppOpenAdisbeingLoaded",
       .load = &AdController::reloadAppOpen,
       .loadName = "reloadAppOpen",
       .retriesFailedLoads = true,
       .resetsRetriesOnLoad = false,  // after six failures every retry waits 64 s
       .loadReport = std::nullopt,
       .onLoadAnswered = &AdController::OnAppOpenLoadAnswered,
       .logsLoadAnswerLast = true,
       .onDisplayFailed = &AdController::OnAppOpenDisplayFailed,
       .onHidden = &AdController::OnAppOpenHidden,
       .revenueName = "App_Open",
       .loaded = "=============> Loaded App Open Ads <===============",
       .loadFailed = "=============> Load Failed App Open Ads <===============",
       .displayFailed = "=============> Display Failed App Open Ads <===============",
       .displayed = "=============> Display App Open Ads <===============",
       .rewardReceived = nullptr,
       .revenuePaid = "=============> App Open Ads Renevue Paid <==============="},
  };
  return kRules[static_cast<int>(format)];
}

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
  // Answers come on the network's thread; only a weak handle crosses over.
  sdk->SetListener([self = Ref<AdController>(this)](const AdEvent& e) {
    MainThreadQueue::Post([self, e] {
      if (AdController* c = self.get()) c->OnAdEvent(e);
    });
  });
  isListening_ = true;
  sdk->Initialize();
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
}

void AdController::OnAdEvent(const AdEvent& e) {
  if (e.kind == AdEventKind::Initialised) {
    OnSdkInitialized();
    return;
  }
  OnFormatEvent(RulesOf(e.format), e);
}

void AdController::OnFormatEvent(const FormatRules& r, const AdEvent& e) {
  switch (e.kind) {
    case AdEventKind::Loaded:
    case AdEventKind::LoadFailed: {
      const bool isLoaded = e.kind == AdEventKind::Loaded;
      if (isLoaded && r.loadReport) {
        if (JorvAnalysisManager* a = JorvAnalysisManager::Instance.get()) a->AdAnalysis(*r.loadReport);
      }
      const std::string line =
          isLoaded ? r.loaded : fmt::format(fmt::runtime(r.loadFailed), AdErrorCodeName(e.error));
      if (!r.logsLoadAnswerLast) Log::Message(line);
      this->*r.isLoading = false;
      CancelInvoke(r.watchdogName);
      if (r.isShowing) this->*r.isShowing = isLoaded;
      int& attempts = this->*r.retryAttempt;
      if (isLoaded) {
        if (r.resetsRetriesOnLoad) attempts = 0;
      } else {
        ++attempts;
        if (r.retriesFailedLoads) {
          Invoke(r.loadName, static_cast<float>(RetryDelay(attempts)),
                 [this, load = r.load] { (this->*load)(); });
        }
      }
      if (r.onLoadAnswered) (this->*r.onLoadAnswered)(isLoaded);
      if (r.logsLoadAnswerLast) Log::Message(line);
      break;
    }
    case AdEventKind::DisplayFailed:
      if (r.displayFailed) {
        Log::Message(fmt::format(fmt::runtime(r.displayFailed), AdErrorCodeName(e.error)));
      }
      if (r.onDisplayFailed) (this->*r.onDisplayFailed)();
      break;
    case AdEventKind::Displayed:
      if (!r.displayed) break;
      Log::Message(r.displayed);
      ++fullScreenShown;
      break;
    case AdEventKind::RewardReceived:
      if (!r.rewardReceived) break;
      Log::Message(r.rewardReceived);
      sawRewarded = true;
      break;
    case AdEventKind::Hidden:
      if (r.onHidden) (this->*r.onHidden)();
      break;
    case AdEventKind::RevenuePaid:
      Log::Message(r.revenuePaid);
      TrackAdRevenue(r.revenueName, e.impression);
      break;
    case AdEventKind::Initialised:
      break;
  }
}

bool AdController::IsAllowed(AdFormat format) const {
  const FormatRules& r = RulesOf(format);
  return !r.unitId().empty() && (!r.needsAdsOn || AdConstants::shouldDisplayAds()) &&
         switches.*r.isSwitchedOn && isSdkInitialized;
}

bool AdController::IsIdle(AdFormat format) const {
  return IsAllowed(format) && !(this->*RulesOf(format).isLoading);
}

bool AdController::IsReadyToShow(AdFormat format) const {
  const double minimumAge = format == AdFormat::Rewarded ? kRewardedAdDelay : switches.adDelay;
  return IsAllowed(format) && Sdk() && Sdk()->IsReady(format) &&
         Now() - this->*RulesOf(format).stamp >= minimumAge;
}

void AdController::BeginLoad(AdFormat format) {
  this->*RulesOf(format).isLoading = true;
  WatchLoad(format);
}

void AdController::LoadFullScreen(AdFormat format) {
  BeginLoad(format);
  if (AdNetwork* sdk = Sdk()) sdk->Load(format, RulesOf(format).unitId());
}

void AdController::InitializeFullScreen(AdFormat format, const char* line) {
  if (!IsIdle(format)) return;
  const FormatRules& r = RulesOf(format);
  Log::Message(line);
  this->*r.stamp = Now();
  (this->*r.load)();
}

void AdController::PutOnScreen(AdFormat format, AdType report, const std::string& placement) {
  if (JorvAnalysisManager* a = JorvAnalysisManager::Instance.get()) a->AdAnalysis(report);
  AdConstants::IsAdWasShowing = true;
  Sdk()->Show(format, RulesOf(format).unitId(), placement);
}

void AdController::WatchLoad(AdFormat format) {
  const char* name = RulesOf(format).watchdogName;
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

void AdController::TrackAdRevenue(const std::string& adString, const PaidImpression& info) {
  JorvAnalysisManager* a = JorvAnalysisManager::Instance.get();
  if (!a) return;
  a->PaidAdAnalytics(adString,
                     AdInfo{info.networkName, info.adUnitIdentifier, info.adFormat, info.revenue});
}

}  // namespace dz
