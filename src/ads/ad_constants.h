// The advert switches and flags that the mediation controller tests before every load and
// show, and the stored choices: adverts removed, rated, the launch count. The device-settings
// rules set the switches once at start-up; their values at launch allow everything. The
// switches are read at each test, never cached, so a change takes effect at the next request.
#pragma once

#include <string>
#include <string_view>

namespace dz {

struct AdConstants {
  enum class States {
    OnGameOver,
    OnPlaying,
    OnBecomeActive,
    OnPause,
    OnMainMenu,
    OnMoreGames,
    OnHalfSummaryMenu,
    Default,
    OnRewarded,
    OnRewardedInterstitial,
  };
  enum class RewardedAdsShowState { None, Rewarded, RewardedInterstitial };

  static inline States currentState = States::OnGameOver;
  static inline bool isLowEndDevice = false;
  static inline bool limitAds = false;
  static inline bool showBannerAd = true;
  static inline bool showAdaptiveBannerAd = true;
  static inline bool showNativeBannerAd = true;
  static inline bool showStaticAd = true;
  static inline bool showInterstitialAd = true;
  static inline bool showRewardedAd = true;
  static inline bool showRewardedInterstitialAd = true;
  static inline bool showMediationAppOpen = true;
  static inline bool showAdmobAppOpen = true;
  static inline int adDelay = 1;        // seconds an interstitial or app-open stamp must age
  static inline int AdDelayReward = 2;  // the same for rewarded adverts
  static inline bool sawRewarded = false;     // the current rewarded advert reported its reward
  static inline bool resumeFromAds = false;   // an interstitial or rewarded advert is on screen
  static inline bool IsAdWasShowing = false;  // consumed by the next app-open attempt
  static inline int firstAppOpenSession = 2;

  // Back to the values at launch (a new run; tests).
  static void ResetSwitches();

  static bool shouldDisplayAds();  // "ADS_KEY" (default 1) is 1
  static void EnableAds();
  static void disableAds();  // also takes the banner down
  static bool shouldDisplayRateMenu();
  static void userHasRatedApp();
  static bool shouldDisplayCPMenu();
  static int getGameSession();
  static void CountGameSession();
  static bool CanShowFirstAppOpen();
  static std::string Colorize(std::string_view text, std::string_view color, bool bold);
};

}  // namespace dz
