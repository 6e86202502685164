// The banner and the MREC: views that are shown and hidden, loading as they are shown.
#include "ads/ad_controller.h"

#include "ads/ad_constants.h"
#include "ads/ads_ids.h"
#include "analytics/jorv_remote_config.h"
#include "platform/foundation/log.h"

namespace dz {

// Shows, hides and loads the two on-screen formats through the advert network, which is looked up
// for each request and skipped when there is none. ShowBannerAd and HideBannerAd turn a banner
// type into a call on the banner pair or the MREC pair. The MREC also keeps mrecPlacement_ and
// isMrecWanted_, so that an app-open advert can take it down and put the same one back. At
// start-up InitializeBannerAds only loads; OnBannerLoadAnswered then decides whether that banner
// goes on screen.
bool AdController::IsBannerAdReadyToLoad() const { return IsAllowed(AdFormat::Banner); }

void AdController::ShowBannerAd(BannerAdTypes type, const std::string& placement) {
  if (!AdConstants::shouldDisplayAds() || !useBannerAd) return;
  if (type == BannerAdTypes::BANNER || type == BannerAdTypes::ADAPTIVE) ShowBanner(placement);
  if (type == BannerAdTypes::NATIVE) ShowMRec(placement);
}

// Unlike ShowBannerAd this checks no advert switch, so a view already up can still be taken down
// after adverts are turned off.
void AdController::HideBannerAd(BannerAdTypes type) {
  if (type == BannerAdTypes::BANNER || type == BannerAdTypes::ADAPTIVE) HideBanner();
  if (type == BannerAdTypes::NATIVE) HideMRec();
}

void AdController::ShowBanner(const std::string& placement) {
  Log::Message("-------- Showing Banner ad --------");
  BeginLoad(AdFormat::Banner);
  if (AdNetwork* sdk = Sdk()) sdk->Show(AdFormat::Banner, AdsIds::BannerAdUnitId(), placement);
}

void AdController::HideBanner() {
  isBannerAdShowing = false;
  Log::Message("-------- Hiding Banner ad --------");
  if (AdNetwork* sdk = Sdk()) sdk->Hide(AdFormat::Banner);
}

void AdController::LoadBanner() {
  Log::Message("-------- Loading Banner ad --------");
  BeginLoad(AdFormat::Banner);
  if (AdNetwork* sdk = Sdk()) sdk->Load(AdFormat::Banner, AdsIds::BannerAdUnitId());
}

void AdController::ShowMRec(const std::string& placement) {
  mrecPlacement_ = placement;
  if (AdsIds::MRECBannerAdUnitId().empty()) return;
  isMRECBannerAdShowing = false;
  BeginLoad(AdFormat::MRec);
  isMrecWanted_ = true;
  Log::Warning("$$Tag: Showing MRec ");
  if (AdNetwork* sdk = Sdk()) sdk->Show(AdFormat::MRec, AdsIds::MRECBannerAdUnitId(), placement);
}

void AdController::HideMRec() {
  isMRECBannerAdShowing = false;
  isMrecWanted_ = false;
  if (AdNetwork* sdk = Sdk()) sdk->Hide(AdFormat::MRec);
}

void AdController::LoadMRec() {
  if (AdsIds::MRECBannerAdUnitId().empty()) return;
  isMRECBannerAdShowing = false;
  BeginLoad(AdFormat::MRec);
  if (AdNetwork* sdk = Sdk())
    sdk->Show(AdFormat::MRec, AdsIds::MRECBannerAdUnitId(), mrecPlacement_);
}

// isMrecWanted_ tells an MREC the game asked for from one it has hidden itself; only a wanted one
// is hidden here and later restored by ShowMrecAfterAppOpen.
void AdController::HideMrecForAppOpen() {
  AdController* c = instance.get();
  if (!c || !c->isMrecWanted_) return;
  c->HideMRec();
  // Has to follow HideMRec, which clears the flag; set earlier, it would be lost and the MREC
  // would not come back.
  c->isMrecWanted_ = true;  // hidden for the advert only
}

void AdController::ShowMrecAfterAppOpen() {
  AdController* c = instance.get();
  if (c && c->isMrecWanted_) c->ShowMRec(c->mrecPlacement_);
}

// Works in pixels and divides by the density d, for a view of 300 by 250 units. With d 3, a 1080
// by 2400 screen, no banner height and the banner offset in use, h is 60 and offset 78; x is (1080
// - 900) * 0.5 / 3 = 30, and y is 1650 / 3 - 78 = 472 at the bottom or 78 otherwise.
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

void AdController::InitializeMRecAds() {
  if (AdsIds::MRECBannerAdUnitId().empty()) return;
  Log::Message("-------- Initializing MRec Banner Ad  --------");
  isMRECBannerAdShowing = false;
}

void AdController::OnBannerLoadAnswered(bool isLoaded) {
  // The banner asked for at start-up goes on screen once, when its first load fills.
  if (isLoaded && showBannerOnIntialization && !JorvRemoteConfig::use_admob_banner) {
    ShowBannerAd(BannerAdTypes::BANNER, "BannerOnStart");
  }
  // Cleared on a failed answer too, so a banner that loads later does not appear by itself.
  showBannerOnIntialization = false;
}

}  // namespace dz
