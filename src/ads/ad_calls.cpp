/*
 * Passes the menus' advert requests to whichever singleton exists at the moment of the call,
 * looking it up afresh each time. Rewarded videos alone have a second route, a replaceable
 * provider that is asked first.
 */
#include "ads/ad_calls.h"

#include <fmt/format.h>

#include <string>

#include "ads/ad_controller.h"
#include "ads/ads_manager.h"
#include "analytics/jorv_analysis_manager.h"
#include "platform/foundation/log.h"

namespace dz::menu_ads {

void ShowMRec(std::string_view placement) {
  if (AdsManager* ads = AdsManager::instance.get()) ads->ShowMRec(std::string(placement));
}

void HideMRec() {
  if (AdsManager* ads = AdsManager::instance.get()) ads->HideMRec();
}

void ShowInterstitial(std::string_view placement) {
  if (AdController* controller = AdController::instance.get()) {
    controller->ShowAd(AdType::INTERSTITIAL, std::string(placement), nullptr);
  }
}

void SendEvent(std::string_view eventName) { SendAnalyticsEvent(eventName); }

void ResumeAdBreaks() {
  if (AdsManager* ads = AdsManager::instance.get()) ads->PauseAdBreakAds = false;
}

namespace {
RewardedProvider& Provider() {
  // Built on first use, so a provider set during another file's static initialisation still lands
  // in a constructed object.
  static RewardedProvider provider;
  return provider;
}
}  // namespace

void SetRewardedProvider(RewardedProvider provider) { Provider() = std::move(provider); }

bool ShowRewardedAd(std::string_view placement, std::function<void()> onReward) {
  // A set provider wins even when the facade exists, and its own answer goes back to the caller.
  if (const RewardedProvider& provider = Provider()) return provider(placement, std::move(onReward));
  if (AdsManager* ads = AdsManager::instance.get()) {
    ads->ShowRewardedAd(std::string(placement), std::move(onReward));
    // True means the request was handed over, not that a reward was earned.
    return true;
  }
  Log::Message(fmt::format("Rewarded video '{}' skipped: no ads facade", placement));
  return false;
}

}  // namespace dz::menu_ads
