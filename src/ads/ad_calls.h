// The menus' calls into the ads facade, the mediation controller and the analytics facade.
// Each call is skipped while its instance is missing, and the navigation around it still
// happens.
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

// Answers rewarded requests in place of the ads facade (a test's fake); returns whether a
// video was asked for. An empty one (the default) hands requests to the ads facade.
using RewardedProvider = std::function<bool(std::string_view placement, std::function<void()>)>;
void SetRewardedProvider(RewardedProvider provider);

}  // namespace dz::menu_ads
