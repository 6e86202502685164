// AdController: the game's one wrapper around the mediation network. It starts the network
// once the remote values are in, loads and retries every format, keeps the time stamps that
// cap interstitial and app-open adverts, shows and hides adverts on request, decides and pays
// rewards, and reports every shown advert and paid impression to analytics.
//
// The network answers on its own worker thread; every answer is posted to the main-thread
// queue and handled there, so the handlers may change game state directly. Time stamps are
// taken from the engine's real-time clock, retries and the rewarded watchdog run on game time.
#pragma once

#include <functional>
#include <string>

#include "ads/ad_types.h"
#include "platform/ads/ad_network.h"
#include "platform/core/component.h"
#include "platform/core/events.h"
#include "platform/core/fields.h"

namespace dz {

struct AdInfo;

class AdController : public Component {
 public:
  enum class AdStatus { Test, Live };
  enum class CustomMrecPos { Top, Bottom };
  enum class ViewPosition { TopCenter, BottomCenter, Centered };

  static constexpr double kEarliestTime = -1e18;

  AdStatus adStatus = AdStatus::Test;
  bool useBannerAd = true;
  bool isSmartBanner = false;
  bool isAdaptiveBanner = false;
  bool showBannerOnIntialization = false;
  bool shouldHaveBannerBg = false;
  ViewPosition bannerPosition = ViewPosition::BottomCenter;
  bool customMrecPosition = false;
  ViewPosition NativeBannerPos = ViewPosition::TopCenter;
  CustomMrecPos MrecPosition = CustomMrecPos::Top;
  bool useBannerHeightForMrecOffset = false;
  float mrecOffset = 70;
  bool shouldResetIntersititialTimeOnReward = false;
  bool dontDestroyOnLoad = true;
  bool showMaxOpenAdOnSplashSecondTime = false;
  bool isSdkInitialized = false;
  int bannerRetryAttempt = 0;
  int mRecRetryAttempt = 0;
  int interstitialRetryAttempt = 0;
  int rewardedRetryAttempt = 0;
  double currentTime_Interstitial = kEarliestTime;
  double currentTime_Rewarded = kEarliestTime;
  double currentTime_AppOpenAd = kEarliestTime;
  double appOpenCappingTime = kEarliestTime;
  double interstitialCappingTime = kEarliestTime;
  bool isBannerAdShowing = false;
  bool isMRECBannerAdShowing = false;
  bool isBannerAdisbeingLoaded = false;
  bool isMRECBannerAdisbeingLoaded = false;
  bool isInterstitialAdisbeingLoaded = false;
  bool isRewardedAdisbeingLoaded = false;
  bool isAppOpenAdisbeingLoaded = false;
  static inline Ref<AdController> instance;
  static inline Event<> noRewardedVideoMethod;
  static inline Event<> cancelRewardedAdMethod;
  static inline Event<> reviewDialogMethod;
  static inline Event<bool> updateGameSoundMethod;
  static inline Event<> sdkInitializationAddition;
  static inline std::function<void()> gaveRewardAction;
  int appOpenSplashCall = 0;
  static inline bool showMrecAfterAppOpen = false;
  static inline std::string mrecPlacement;
  int appOpenRetryAttempt = 0;
  bool isIntersitialOpened = false;

  // Where the MREC sits (density-independent units) when the custom rule is on.
  struct MrecPoint {
    float x = 0;
    float y = 0;
  };
  MrecPoint mrecPoint;

  // The controller, or null after logging that it is missing.
  static AdController* Instance();
  static bool HasInstance() { return static_cast<bool>(instance); }
  // The object the start-up chain makes when the scene holds no controller.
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
  void ToggleBannerVisibility(bool show);
  void ToggleMRecVisibility(bool show);
  bool IsBannerAdReadyToLoad() const;
  bool IsBannerAdAvailable() const;
  bool IsMRecBannerAdReadToLoad() const;
  bool IsMRecBannerAdAvailable() const;
  static void HideMrecForAppOpen();
  static void ShowMrecAfterAppOpen();
  // d: screen density; width, height: the safe area in pixels; bannerHeight as reported.
  MrecPoint CustomMrecPosition(float d, float width, float height, float bannerHeight) const;
  void TrackAdRevenue(const std::string& adString, const PaidImpression& info);
  void PromptRateMenu(bool ratePopUp);
  void UpdateGameSound(bool status);

  // Full-screen formats.
  void ShowAd(AdType type, const std::string& adPlacement, std::function<void()> rewardAction);
  void LoadAd(AdType type);
  void ShowInterstitial(const std::string& adPlacement);
  void ShowRewardedAd(std::function<void()> rewardAction, const std::string& adPlacement);
  void ShowMediationAppOpen(const std::string& placement);
  void LoadInterstitial();
  void LoadRewardedAd();
  void reloadAppOpen();
  void InitializeBannerAds();
  void InitializeMRecAds();
  void InitializeInterstitialAds();
  void InitializeRewardedAds();
  void InitializeAppOpenAds();
  bool IsInterTimeComplete() const;
  bool IsAppOpenTimeComplete() const;
  bool IsInterstitialAdAvailable() const;
  bool IsRewardedAdAvailable() const;
  bool IsAppOpenAdAvailable() const;
  bool IsInterstitialReadyToLoad() const;
  bool IsRewardedAdReadyToLoad() const;
  bool IsAppOpenAdReadyToLoad() const;
  void ResetInterstitialTime();
  void ResetRewardedTime();
  void ResetAppOpenTime();
  void resetRewardedAdisbeingLoaded() { isRewardedAdisbeingLoaded = false; }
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
    f("useBannerAd", &AdController::useBannerAd)("showBannerOnIntialization",
                                                 &AdController::showBannerOnIntialization)(
        "customMrecPosition", &AdController::customMrecPosition)("mrecOffset",
                                                                 &AdController::mrecOffset);
  }

 private:
  static double Now();
  static double RetryDelay(int attempts);
  AdNetwork* Sdk() const;
  void OnSdkInitialized();
  void OnBannerEvent(const AdEvent& e);
  void OnMRecEvent(const AdEvent& e);
  void OnInterstitialEvent(const AdEvent& e);
  void OnRewardedEvent(const AdEvent& e);
  void OnAppOpenEvent(const AdEvent& e);
  void DecideForReward();
  // Arms the time-out of a format's load (again, for a new request).
  void WatchLoad(AdFormat format);
  void OnLoadTimedOut(AdFormat format);
  // After a full-screen advert: the game runs again, unless it is paused or held by a flow.
  void ResumeGameAfterAdvert();
  bool isListening_ = false;
};

}  // namespace dz
