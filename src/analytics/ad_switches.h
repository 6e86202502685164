// AdSwitches: which advert formats this device may show, and how long an interstitial or
// app-open stamp must age. The device-settings rules decide them; the mediation controller
// reads its copy before every load and show. The values at launch allow everything.
#pragma once

namespace dz {

struct AdSwitches {
  bool isLowEndDevice = false;
  bool limitAds = false;
  bool showBannerAd = true;
  bool showAdaptiveBannerAd = true;
  bool showNativeBannerAd = true;
  bool showStaticAd = true;
  bool showInterstitialAd = true;
  bool showRewardedAd = true;
  bool showRewardedInterstitialAd = true;
  bool showMediationAppOpen = true;
  bool showAdmobAppOpen = true;
  int adDelay = 1;  // seconds an interstitial or app-open stamp must age

  bool operator==(const AdSwitches&) const = default;
};

}  // namespace dz
