// The advert switches that the mediation controller tests before every load and show. The
// device-settings rules set them once at start-up; their values at launch allow everything.
#pragma once

namespace dz {

struct AdConstants {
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
  static inline int adDelay = 1;  // seconds

  // Back to the values at launch (a new run; tests).
  static void ResetSwitches() {
    isLowEndDevice = limitAds = false;
    showBannerAd = showAdaptiveBannerAd = showNativeBannerAd = showStaticAd = true;
    showInterstitialAd = showRewardedAd = showRewardedInterstitialAd = true;
    showMediationAppOpen = showAdmobAppOpen = true;
    adDelay = 1;
  }
};

}  // namespace dz
