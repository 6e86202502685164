// The controller's life, its start on the network, and the one state machine every format's
// answers run through, with the tables of what differs between the formats.
#include "ads/ad_controller.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <optional>

#include "ads/ad_constants.h"
#include "ads/ads_ids.h"
#include "ads/ads_manager.h"
#include "ads/game_pause.h"
#include "ads/main_thread_listener.h"
#include "analytics/jorv_analysis_manager.h"
#include "analytics/jorv_remote_config.h"
#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/device/device.h"
#include "platform/foundation/log.h"
#include "platform/storage/prefs.h"

namespace dz {

// Takes every answer of the advert network from the listener to the fields, delayed calls and
// analytics of its format. StartAdController registers OnAdEvent; the Initialised answer sets
// isSdkInitialized, without which IsAllowed refuses every format, and starts the first loads.
// Later answers go to OnFormatEvent, which reads the format's rows from the tables and calls its
// extra steps through member pointers. BeginLoad marks a load and OnLoadAnswered ends it; a load
// that times out is fed in as a made-up failure, so both end the same way.
DZ_REGISTER_COMPONENT(AdController);

// What differs between the formats, one table per aspect, by AdFormat. A null step or line:
// the format has none there.

namespace {
using C = AdController;
}  // namespace

// The format's unit, the switch that allows it, and its kind in analytics' impressions.
struct AdController::FormatUnit {
  // A function, not a stored string: the id is asked for at each use. An empty one makes IsAllowed
  // refuse the format.
  std::string (*id)();
  // Points into AdSwitches, and IsAllowed applies it to the controller's own copy, so a changed
  // switch counts from the next check on.
  bool AdSwitches::*isSwitchedOn;
  bool needsAdsOn;  // false: removing adverts keeps the format (rewarded videos)
  const char* revenueName;
};

// Rows are picked by the enum's number, here and in the other tables, so their order must be that
// of AdFormat. A new format needs a row in each table: one left out would be filled with null
// pointers and false.
const AdController::FormatUnit& AdController::UnitOf(AdFormat format) {
  static const FormatUnit kUnits[kAdFormatCount] = {
      {&AdsIds::BannerAdUnitId, &AdSwitches::showBannerAd, true, "Banner"},
      {&AdsIds::MRECBannerAdUnitId, &AdSwitches::showNativeBannerAd, true, "Native"},
      {&AdsIds::InterstitialAdUnitId, &AdSwitches::showInterstitialAd, true, "Interstitial"},
      {&AdsIds::RewardedAdUnitId, &AdSwitches::showRewardedAd, false, "Rewarded"},
      {&AdsIds::AppOpenAdUnitId_MAX, &AdSwitches::showMediationAppOpen, true, "App_Open"},
  };
  return kUnits[static_cast<int>(format)];
}

// The controller's fields that hold the format's state.
struct AdController::FormatState {
  bool AdController::*isLoading;
  int AdController::*retryAttempt;
  // Null for the full-screen formats; OnLoadAnswered tests it before writing.
  bool AdController::*isShowing;  // banner and MREC: on screen once loaded
  // Null for banner and MREC. IsReadyToShow and InitializeFullScreen use it untested, so only
  // full-screen formats may be passed to them.
  double AdController::*stamp;    // full-screen: when it was last started or closed
};

const AdController::FormatState& AdController::StateOf(AdFormat format) {
  static const FormatState kStates[kAdFormatCount] = {
      {&C::isBannerAdisbeingLoaded, &C::bannerRetryAttempt, &C::isBannerAdShowing, nullptr},
      {&C::isMRECBannerAdisbeingLoaded, &C::mRecRetryAttempt, &C::isMRECBannerAdShowing, nullptr},
      {&C::isInterstitialAdisbeingLoaded, &C::interstitialRetryAttempt, nullptr,
       &C::currentTime_Interstitial},
      {&C::isRewardedAdisbeingLoaded, &C::rewardedRetryAttempt, nullptr, &C::currentTime_Rewarded},
      {&C::isAppOpenAdisbeingLoaded, &C::appOpenRetryAttempt, nullptr, &C::currentTime_AppOpenAd},
  };
  return kStates[static_cast<int>(format)];
}

// The steps the format adds to the common transitions.
struct AdController::FormatSteps {
  // With none, as for the MREC, a failed load is still counted but no retry is armed.
  // InitializeFullScreen calls this step untested, so each full-screen row must have one.
  void (AdController::*load)();  // also retries a failed load; none: the next request does
  // Runs once the loading flag, the failure count and the retry are settled, so the step may show
  // an advert at once.
  void (AdController::*onLoadAnswered)(bool isLoaded);
  void (AdController::*onDisplayFailed)();
  void (AdController::*onHidden)();
};

const AdController::FormatSteps& AdController::StepsOf(AdFormat format) {
  static const FormatSteps kSteps[kAdFormatCount] = {
      {&C::LoadBanner, &C::OnBannerLoadAnswered, nullptr, nullptr},
      {nullptr, nullptr, nullptr, nullptr},
      {&C::LoadInterstitial, nullptr, &C::EndInterstitial, &C::OnInterstitialHidden},
      {&C::LoadRewardedAd, nullptr, &C::OnRewardedDisplayFailed, &C::OnRewardedHidden},
      {&C::reloadAppOpen, &C::OnAppOpenLoadAnswered, &C::OnAppOpenDisplayFailed,
       &C::OnAppOpenHidden},
  };
  return kSteps[static_cast<int>(format)];
}

// How a load's answer differs.
struct AdController::FormatAnswer {
  bool resetsRetriesOnLoad;  // false: the series is never reset (app-open)
  // True for app-open, whose step may put the advert on screen: the lines of that attempt then
  // stand before the "Loaded" line.
  bool logsAnswerLast;       // the answer's line comes after the format's step
  std::optional<BannerAdTypes> loadReport;  // what analytics is told of a load
};

const AdController::FormatAnswer& AdController::AnswerOf(AdFormat format) {
  static const FormatAnswer kAnswers[kAdFormatCount] = {
      {true, false, BannerAdTypes::BANNER},
      {true, false, BannerAdTypes::NATIVE},
      {true, false, std::nullopt},
      {true, false, std::nullopt},
      {false, true, std::nullopt},  // after six failures every retry waits 64 s
  };
  return kAnswers[static_cast<int>(format)];
}

// The lines the format logs; {} stands for the error code.
struct AdController::FormatLines {
  const char* loaded;
  // Formatted with one argument, the error's name. The app-open lines have no {}, and fmt ignores
  // an argument that is not used.
  const char* loadFailed;
  const char* displayFailed;
  // Null also keeps the format out of fullScreenShown, because OnFormatEvent leaves the case
  // before counting.
  const char* displayed;
  const char* rewardReceived;
  // Logged without a null test, so every row must fill it in.
  const char* revenuePaid;
};

const AdController::FormatLines& AdController::LinesOf(AdFormat format) {
  static const FormatLines kLines[kAdFormatCount] = {
      {
          "-------- Banner ad loaded --------",
          "-------- Banner ad failed to load with error code: {} --------",
          nullptr,
          nullptr,
          nullptr,
          "-------- Banner ad revenue paid --------",
      },
      {
          "-------- MRec ad loaded --------",
          "-------- MRec ad failed to load with error code: {} --------",
          nullptr,
          nullptr,
          nullptr,
          "-------- MRec ad revenue paid --------",
      },
      {
          "-------- Interstitial loaded --------",
          "-------- Interstitial failed to load with error code: {} --------",
          "-------- Interstitial failed to display with error code: {} --------",
          "-------- Interstitial Display Event --------",
          nullptr,
          "-------- Interstitial revenue paid --------",
      },
      {
          "-------- Rewarded ad loaded --------",
          "-------- Rewarded ad failed to load with error code: {} --------",
          "-------- Rewarded ad failed to display with error code: {} --------",
          "-------- Rewarded ad displayed --------",
          "-------- Rewarded ad received reward --------",
          "-------- Rewarded ad revenue paid --------",
      },
      {
          "=============> Loaded App Open Ads <===============",
          "=============> Load Failed App Open Ads <===============",
          "=============> Display Failed App Open Ads <===============",
          "=============> Display App Open Ads <===============",
          nullptr,
          "=============> App Open Ads Renevue Paid <===============",
      },
  };
  return kLines[static_cast<int>(format)];
}

// Real time runs on while timeScale is 0, so stamps and caps age during a pause or an advert.
double AdController::Now() { return Time::S().realtimeSinceStartup; }

// Doubles the wait in seconds with each failure in a row up to a ceiling: 1 failure gives 2, 3
// give 8, 6 give 64, and 10 still give 64.
double AdController::RetryDelay(int attempts) { return std::pow(2.0, std::min(6, attempts)); }

// Looked up at each call and null in a run without a network, so callers test it unless an earlier
// check has already done so.
AdNetwork* AdController::Sdk() const { return AdNetwork::Current(); }

AdController* AdController::Instance() {
  if (AdController* c = instance.get()) return c;
  Log::Error(
      "AdController instance is null. Make sure the instance is initialized before accessing it.");
  return nullptr;
}

// The scene search catches a controller that is there but has not yet stored itself in instance,
// which happens in Awake; without it a second one would be made.
AdController& AdController::FindOrCreate() {
  if (AdController* c = instance.get()) return *c;
  if (AdController* found = FindObjectOfType<AdController>()) return *found;
  return Engine::Current().CreateObject("AdController").AddComponent<AdController>();
}

void AdController::ResetStatics() {
  instance.reset();
  noRewardedVideoMethod.RemoveAll();
  fullScreenShown = rewardsPaid = 0;
}

void AdController::Awake() {
  Log::Message("ID: " + Device::Current().uniqueIdentifier);
  // The log filter is not turned down here: the controller is made after the remote values
  // have set it for this device, and lowering it again would undo that.
  if (instance && instance.get() != this) {
    // The first controller to wake keeps the place. A later one removes its whole game object and
    // leaves instance as it is.
    Destroy(&gameObject());
  } else {
    instance = Ref<AdController>(this);
    // Stamps, pending retries and the network's listener belong to this object, so it has to
    // outlive the change from the splash scene to the next.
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
  // Only the controller that registered takes the listener away. A duplicate destroyed in Awake
  // has isListening_ false and so cannot cut off the first one's answers.
  if (isListening_ && Sdk()) Sdk()->SetListener(nullptr);
  if (instance.get() == this) instance.reset();
}

// The remote values must be in before this call, since ApOpn_first_time is read here once. The
// stored mark is read before it is set: on the first start it gives 0, so the splash advert
// depends on the remote value; on later starts it gives 1 and the advert is wanted in any case.
void AdController::StartAdController() {
  appOpenSplashCall = Prefs::GetInt("AppOpenSplash", 0);
  Prefs::SetInt("AppOpenSplash", 1);
  showMaxOpenAdOnSplashSecondTime = appOpenSplashCall != 0 || JorvRemoteConfig::ApOpn_first_time;
  isListening_ = StartNetwork(Sdk(), *this, &AdController::OnAdEvent,
                              "No advert network in this run: adverts are off");
}

void AdController::OnSdkInitialized() {
  // Must come before the Initialize calls: IsAllowed tests it, and with false they would return
  // without loading.
  isSdkInitialized = true;
  Log::Message("Advert network initialised");
  InitializeBannerAds();
  InitializeMRecAds();
  // When the splash scene is waiting for an app-open advert, its load is asked for ahead of the
  // other full-screen formats; otherwise it comes last.
  if (showMaxOpenAdOnSplashSecondTime) InitializeAppOpenAds();
  InitializeInterstitialAds();
  InitializeRewardedAds();
  if (!showMaxOpenAdOnSplashSecondTime) InitializeAppOpenAds();
}

void AdController::OnAdEvent(const AdEvent& e) {
  // This answer concerns the whole network, so it is taken out before any table is read by format.
  if (e.kind == AdEventKind::Initialised) {
    OnSdkInitialized();
    return;
  }
  OnFormatEvent(e);
}

void AdController::OnFormatEvent(const AdEvent& e) {
  const FormatLines& lines = LinesOf(e.format);
  const FormatSteps& steps = StepsOf(e.format);
  switch (e.kind) {
    case AdEventKind::Loaded:
    case AdEventKind::LoadFailed:
      OnLoadAnswered(e);
      break;
    case AdEventKind::DisplayFailed:
      if (lines.displayFailed) {
        Log::Message(fmt::format(fmt::runtime(lines.displayFailed), AdErrorCodeName(e.error)));
      }
      if (steps.onDisplayFailed) (this->*steps.onDisplayFailed)();
      break;
    case AdEventKind::Displayed:
      if (!lines.displayed) break;
      Log::Message(lines.displayed);
      ++fullScreenShown;
      break;
    case AdEventKind::RewardReceived:
      if (!lines.rewardReceived) break;
      Log::Message(lines.rewardReceived);
      // Only notes that the reward was earned. Payment waits for Hidden, where DecideForReward
      // reads the flag, so the game gets its reward after the advert has closed.
      sawRewarded = true;
      break;
    case AdEventKind::Hidden:
      if (steps.onHidden) (this->*steps.onHidden)();
      break;
    case AdEventKind::RevenuePaid:
      Log::Message(lines.revenuePaid);
      TrackAdRevenue(UnitOf(e.format).revenueName, e.impression);
      break;
    case AdEventKind::Initialised:
      break;
  }
}

// Settles the format's state before anything acts on it: flag down, time-out cancelled, failures
// counted, retry armed, and only then the format's own step.
void AdController::OnLoadAnswered(const AdEvent& e) {
  const FormatAnswer& answer = AnswerOf(e.format);
  const FormatState& state = StateOf(e.format);
  const FormatSteps& steps = StepsOf(e.format);
  const bool isLoaded = e.kind == AdEventKind::Loaded;
  if (isLoaded && answer.loadReport) {
    if (JorvAnalysisManager* a = JorvAnalysisManager::Instance.get()) a->AdAnalysis(*answer.loadReport);
  }
  const FormatLines& lines = LinesOf(e.format);
  const std::string line = isLoaded ? lines.loaded
                                    : fmt::format(fmt::runtime(lines.loadFailed),
                                                  AdErrorCodeName(e.error));
  if (!answer.logsAnswerLast) Log::Message(line);
  // Must be cleared before a retry or the step runs, because IsIdle refuses a format that is still
  // marked as loading.
  this->*state.isLoading = false;
  // Left armed, the time-out would later report a failure for a load that has been answered.
  CancelInvoke(WatchdogName(e.format));
  // A failed load also marks a banner or MREC as off screen.
  if (state.isShowing) this->*state.isShowing = isLoaded;
  int& attempts = this->*state.retryAttempt;
  if (isLoaded) {
    if (answer.resetsRetriesOnLoad) attempts = 0;
  } else {
    // Counted before the delay is worked out, so the first failure waits 2 s, not 1.
    ++attempts;
    if (steps.load) {
      // The interstitial and rewarded steps check IsIdle again when the delay ends, so a retry
      // does nothing if another load has begun meanwhile.
      Invoke(RetryName(e.format), static_cast<float>(RetryDelay(attempts)),
             [this, load = steps.load] { (this->*load)(); });
    }
  }
  if (steps.onLoadAnswered) (this->*steps.onLoadAnswered)(isLoaded);
  if (answer.logsAnswerLast) Log::Message(line);
}

// With adverts removed, needsAdsOn stops every format but rewarded, which still needs its id, its
// switch and a started network.
bool AdController::IsAllowed(AdFormat format) const {
  const FormatUnit& unit = UnitOf(format);
  return !unit.id().empty() && (!unit.needsAdsOn || AdConstants::shouldDisplayAds()) &&
         switches.*unit.isSwitchedOn && isSdkInitialized;
}

bool AdController::IsIdle(AdFormat format) const {
  return IsAllowed(format) && !(this->*StateOf(format).isLoading);
}

// The age runs from the format's last start or close: a rewarded advert closed at 100 s is refused
// until 102 s, even if the next one is loaded. A stamp still at kEarliestTime passes.
// ShowMediationAppOpen asks the network directly and does not use this check.
bool AdController::IsReadyToShow(AdFormat format) const {
  const double minimumAge = format == AdFormat::Rewarded ? kRewardedAdDelay : switches.adDelay;
  return IsAllowed(format) && Sdk() && Sdk()->IsReady(format) &&
         Now() - this->*StateOf(format).stamp >= minimumAge;
}

void AdController::BeginLoad(AdFormat format) {
  this->*StateOf(format).isLoading = true;
  WatchLoad(format);
}

void AdController::LoadFullScreen(AdFormat format) {
  // Marked before the network is asked, so that an answer, however quick, finds the flag set and
  // clears it.
  BeginLoad(format);
  if (AdNetwork* sdk = Sdk()) sdk->Load(format, UnitOf(format).id());
}

void AdController::InitializeFullScreen(AdFormat format, const char* line) {
  if (!IsIdle(format)) return;
  Log::Message(line);
  this->*StateOf(format).stamp = Now();
  (this->*StepsOf(format).load)();
}

// The caller must have found the network present and the advert ready: Sdk() is used here without
// a null test.
void AdController::PutOnScreen(AdFormat format, AdType report, const std::string& placement) {
  if (JorvAnalysisManager* a = JorvAnalysisManager::Instance.get()) a->AdAnalysis(report);
  // Set before Show, because closing the advert can bring the app back through OnApplicationPause,
  // which would otherwise open an app-open advert on top.
  AdConstants::IsAdWasShowing = true;
  Sdk()->Show(format, UnitOf(format).id(), placement);
}

// The name is the key by which CancelInvoke finds the call, so arming and cancelling must build it
// alike. The format's name in it keeps one format from cancelling another's.
std::string AdController::WatchdogName(AdFormat format) {
  return fmt::format("{} load timeout", AdFormatName(format));
}

std::string AdController::RetryName(AdFormat format) {
  return fmt::format("{} load retry", AdFormatName(format));
}

void AdController::WatchLoad(AdFormat format) {
  const std::string name = WatchdogName(format);
  CancelInvoke(name);  // the newest request's time counts
  Invoke(name, kLoadTimeoutSeconds, [this, format] { OnLoadTimedOut(format); });
}

// Goes through OnAdEvent like a real failure, so the flag, the count and the retry need no second
// path. An interstitial with no earlier failures gives up after 60 s, counts 1 and asks again 2 s
// later. The wait is game time, so it stands still while timeScale is 0.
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
  // Without an analytics manager the impression is dropped, not kept for later.
  if (!a) return;
  a->PaidAdAnalytics(adString,
                     AdInfo{info.networkName, info.adUnitIdentifier, info.adFormat, info.revenue});
}

}  // namespace dz
