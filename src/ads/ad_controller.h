// AdController: the game's one wrapper around the mediation network. It starts the network
// once the remote values are in, loads and retries every format, keeps the time stamps that
// cap interstitial and app-open adverts, shows and hides adverts on request, decides and pays
// rewards, and reports every shown advert and paid impression to analytics.
//
// Every format runs through one state machine (OnFormatEvent); what differs between them,
// their units, state fields, log lines and the extra steps of a few transitions, is a row
// of the format tables (FormatUnit, FormatState, FormatSteps, FormatAnswer, FormatLines).
//
// The network answers on its own worker thread; every answer is posted to the main-thread
// queue and handled there, so the handlers may change game state directly. Time stamps are
// taken from the engine's real-time clock, retries and the rewarded watchdog run on game time.
#pragma once

#include <functional>
#include <string>

#include "analytics/ad_kinds.h"
#include "analytics/ad_switches.h"
#include "platform/ads/ad_network.h"
#include "platform/core/component.h"
#include "platform/core/events.h"
#include "platform/core/fields.h"

namespace dz {

class AdController : public Component {
 public:
  enum class CustomMrecPos { Top, Bottom };

  static constexpr double kEarliestTime = -1e18;
  // Seconds a rewarded advert's stamp must age (the others' age is the switches' adDelay).
  static constexpr int kRewardedAdDelay = 2;

  bool useBannerAd = true;
  bool showBannerOnIntialization = false;
  CustomMrecPos MrecPosition = CustomMrecPos::Top;
  bool useBannerHeightForMrecOffset = false;
  float mrecOffset = 70;
  bool dontDestroyOnLoad = true;
  bool showMaxOpenAdOnSplashSecondTime = false;
  bool isSdkInitialized = false;
  // The device settings' switches, handed over at start-up; the launch values allow all.
  AdSwitches switches;
  // Each format's state, named by the format tables in ad_controller.cpp: whether a load is
  // in flight, its run of failed loads, whether the view is on screen (banner, MREC), and
  // when the full-screen advert was last started or closed.
  bool isBannerAdisbeingLoaded = false, isMRECBannerAdisbeingLoaded = false,
       isInterstitialAdisbeingLoaded = false, isRewardedAdisbeingLoaded = false,
       isAppOpenAdisbeingLoaded = false;
  int bannerRetryAttempt = 0, mRecRetryAttempt = 0, interstitialRetryAttempt = 0,
      rewardedRetryAttempt = 0, appOpenRetryAttempt = 0;
  bool isBannerAdShowing = false, isMRECBannerAdShowing = false;
  double currentTime_Interstitial = kEarliestTime, currentTime_Rewarded = kEarliestTime,
         currentTime_AppOpenAd = kEarliestTime;
  // The caps: no interstitial or app-open advert until adDelayTime_sdk after these.
  double appOpenCappingTime = kEarliestTime;
  double interstitialCappingTime = kEarliestTime;
  bool isIntersitialOpened = false;
  bool sawRewarded = false;  // the current rewarded advert reported its reward
  int appOpenSplashCall = 0;
  static inline Ref<AdController> instance;
  static inline Event<> noRewardedVideoMethod;

  // Where the MREC sits (density-independent units) when the custom rule is on.
  struct MrecPoint {
    float x = 0;
    float y = 0;
  };

  // The controller, or null after logging that it is missing.
  static AdController* Instance();
  static bool HasInstance() { return static_cast<bool>(instance); }
  // The object the start-up makes when the scene holds no controller.
  static AdController& FindOrCreate();
  // Back to the values at launch of the statics (a new run; tests).
  static void ResetStatics();

  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

  void StartAdController();

  // Banner and MREC.
  void ShowBannerAd(BannerAdTypes type, const std::string& placement);
  void HideBannerAd(BannerAdTypes type);
  void DestroyBannerAd(BannerAdTypes type) { HideBannerAd(type); }
  void ShowBanner(const std::string& placement);
  void HideBanner();
  void LoadBanner();
  void ShowMRec(const std::string& placement);
  void HideMRec();
  void LoadMRec();
  bool IsBannerAdReadyToLoad() const;
  // An app-open advert takes the MREC down while it is up and puts it back when it closes.
  static void HideMrecForAppOpen();
  static void ShowMrecAfterAppOpen();
  // d: screen density; width, height: the safe area in pixels; bannerHeight as reported.
  MrecPoint CustomMrecPosition(float d, float width, float height, float bannerHeight) const;
  void TrackAdRevenue(const std::string& adString, const PaidImpression& info);

  // Full-screen formats.
  void ShowAd(AdType type, const std::string& adPlacement, std::function<void()> rewardAction);
  void LoadAd(AdType type);
  void ShowInterstitial(const std::string& adPlacement);
  void ShowRewardedAd(std::function<void()> rewardAction, const std::string& adPlacement);
  void ShowMediationAppOpen(const std::string& placement);
  void LoadInterstitial();
  void LoadRewardedAd();
  void reloadAppOpen();
  bool IsInterTimeComplete() const;
  bool IsAppOpenTimeComplete() const;
  bool IsInterstitialAdAvailable() const;
  bool IsRewardedAdAvailable() const;
  bool IsInterstitialReadyToLoad() const;
  bool IsRewardedAdReadyToLoad() const;
  bool IsAppOpenAdReadyToLoad() const;
  void ResetInterstitialTime();
  void ResetRewardedTime();
  void ResetAppOpenTime();
  // Every load gets an answer or times out: a request not answered within this many seconds
  // of game time counts as a failed load (NetworkTimeout), which clears the format's loading
  // flag and retries as a failure does.
  static constexpr float kLoadTimeoutSeconds = 60;

  // The no-advert path: tells the player no rewarded video can be shown now (the "Try Later"
  // alert) and raises noRewardedVideoMethod.
  static void NoAdAvailable();

  // Handles one network answer on the main thread.
  void OnAdEvent(const AdEvent& event);

  // How many full-screen adverts the network displayed and rewards were paid this run (the
  // session report reads them); a display that failed is not counted.
  static inline int fullScreenShown = 0;
  static inline int rewardsPaid = 0;

  static void Fields(FieldList<AdController>& f) {
    f("useBannerAd", &AdController::useBannerAd)(
        "showBannerOnIntialization", &AdController::showBannerOnIntialization)(
        "mrecOffset", &AdController::mrecOffset);
  }

 private:
  struct FormatUnit;
  struct FormatState;
  struct FormatSteps;
  struct FormatAnswer;
  struct FormatLines;
  static const FormatUnit& UnitOf(AdFormat format);
  static const FormatState& StateOf(AdFormat format);
  static const FormatSteps& StepsOf(AdFormat format);
  static const FormatAnswer& AnswerOf(AdFormat format);
  static const FormatLines& LinesOf(AdFormat format);

  static double Now();
  static double RetryDelay(int attempts);
  AdNetwork* Sdk() const;
  void OnSdkInitialized();
  // The one state machine: a network answer, by the tables' rows of its format.
  void OnFormatEvent(const AdEvent& e);
  void OnLoadAnswered(const AdEvent& e);

  // The format may be asked for: its unit exists, its switches allow it, the network is up.
  bool IsAllowed(AdFormat format) const;
  // Allowed, and no load of it is in flight.
  bool IsIdle(AdFormat format) const;
  // A full-screen format that the network holds ready and whose stamp has aged enough.
  bool IsReadyToShow(AdFormat format) const;
  // Marks the format loading and arms its time-out; the caller then asks the network.
  void BeginLoad(AdFormat format);
  // Begins a full-screen format's load and asks the network for it.
  void LoadFullScreen(AdFormat format);
  // A full-screen advert goes on screen, reported to analytics as `report`.
  void PutOnScreen(AdFormat format, AdType report, const std::string& placement);
  // Stamps a full-screen format (its first advert waits out the minimum age) and loads it.
  void InitializeFullScreen(AdFormat format, const char* line);
  void InitializeBannerAds();
  void InitializeMRecAds();
  void InitializeInterstitialAds();
  void InitializeRewardedAds();
  void InitializeAppOpenAds();

  // The extra steps of some formats' transitions (rows of the table).
  void OnBannerLoadAnswered(bool isLoaded);
  void OnAppOpenLoadAnswered(bool isLoaded);
  void EndInterstitial();
  void OnInterstitialHidden();
  void OnRewardedDisplayFailed();
  void OnRewardedHidden();
  void OnAppOpenDisplayFailed();
  void OnAppOpenHidden();
  void DecideForReward();

  // The names of the format's delayed calls: the time-out of a load, the retry of a failure.
  static std::string WatchdogName(AdFormat format);
  static std::string RetryName(AdFormat format);
  // Arms the time-out of a format's load (again, for a new request).
  void WatchLoad(AdFormat format);
  void OnLoadTimedOut(AdFormat format);
  // After a full-screen advert: the game runs again, unless it is paused or held by a flow.
  void ResumeGameAfterAdvert();
  bool isListening_ = false;
  std::function<void()> rewardAction_;  // paid when the current rewarded advert earns
  bool isMrecWanted_ = false;  // an MREC was asked for and not hidden: an app-open puts it back
  std::string mrecPlacement_;
};

}  // namespace dz
