/*
 * Menu advert calls that do nothing, except rewarded videos, which go to a replaceable provider.
 */
#include "flow/ad_calls.h"

#include <fmt/format.h>

#include "platform/foundation/log.h"

namespace dz::menu_ads {

void ShowMRec(std::string_view /*placement*/) {}
void HideMRec() {}
void ShowInterstitial(std::string_view /*placement*/) {}
void SendEvent(std::string_view /*eventName*/) {}
void ResumeAdBreaks() {}

namespace {
// Built on first use, so it exists whenever a provider is set.
RewardedProvider& Provider() {
  static RewardedProvider provider;
  return provider;
}
}  // namespace

void SetRewardedProvider(RewardedProvider provider) { Provider() = std::move(provider); }

bool ShowRewardedAd(std::string_view placement, std::function<void()> onReward) {
  // An empty provider tests false; the request is then logged and onReward is dropped without
  // running.
  if (const RewardedProvider& provider = Provider()) return provider(placement, std::move(onReward));
  Log::Message(fmt::format("Rewarded video '{}' skipped: no ads facade", placement));
  return false;
}

}  // namespace dz::menu_ads
