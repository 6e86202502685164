// The menus' calls into the ads facade, the mediation controller and the analytics facade.
// None of them is in the game yet; every call is skipped, as it is whenever their instance
// is missing, and the navigation around it still happens. When the facades land, these are
// the only functions that change.
#pragma once

#include <functional>
#include <string_view>

namespace dz::menu_ads {

void ShowMRec(std::string_view placement);
void HideMRec();
// An interstitial of the mediation controller; not a timer advert, no callback.
void ShowInterstitial(std::string_view placement);
void SendEvent(std::string_view eventName);
// Clears the facade's PauseAdBreakAds flag.
void ResumeAdBreaks();

// Asks the ads facade for a rewarded video; `onReward` runs at most once, after the video,
// only if the reward was earned. False (and a log line) when there is no ads facade: the
// caller then takes its own way without a video.
bool ShowRewardedAd(std::string_view placement, std::function<void()> onReward);

// Whatever answers rewarded requests: the ads facade's bridge once it exists, a test's fake
// meanwhile. Returns whether a video was asked for. An empty one means no ads facade.
using RewardedProvider = std::function<bool(std::string_view placement, std::function<void()>)>;
void SetRewardedProvider(RewardedProvider provider);

}  // namespace dz::menu_ads
