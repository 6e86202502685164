/*
 * Offers two different random kinds and delivers the chosen one after a rewarded video. Open fills
 * choiceA and choiceB, a choice button copies one of them into selectedChoice, and ShowAd checks
 * that it can be delivered before asking for the video. OnAdComplete sends the reward and returns
 * the panel, sound and time scale to normal play.
 */
#include "economy/deduzizo_ui_rewarded_two_choices.h"

#include <algorithm>
#include <utility>

#include "ads/ads_manager.h"
#include "economy/game_manager.h"
#include "economy/reward_delivery.h"
#include "ads/ad_calls.h"
#include "platform/ui/bind_click.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/foundation/log.h"
#include "platform/foundation/random.h"

namespace dz {

DZ_REGISTER_COMPONENT(DeduzIzoUIRewardedTwoChoices);

using Popup = DeduzIzoUIRewardedTwoChoices;

void Popup::Awake() {
  BindClick<Popup>(openButton, *this, [](Popup& p) { p.Open(); });
  BindClick<Popup>(closeButton, *this, [](Popup& p) { p.Close(); });
  BindClick<Popup>(buttonA, *this, [](Popup& p) { p.OnChooseA(); });
  BindClick<Popup>(buttonB, *this, [](Popup& p) { p.OnChooseB(); });
}

void Popup::Open() {
  if (GameObject* shown = panel.get()) shown->SetActive(true);
  PickTwoRandomOptions();
}

void Popup::Close() {
  if (GameObject* shown = panel.get()) shown->SetActive(false);
}

void Popup::PickTwoRandomOptions() {
  if (deduzIzoStats.size() < 2) return;
  std::vector<DeduzIzoDataRef> kinds;
  for (const DeduzIzoDataRef& d : deduzIzoStats) {
    // Drops nulls and repeats by comparing pointers: a list of A, A, null, B leaves A and B.
    if (d && std::find(kinds.begin(), kinds.end(), d) == kinds.end()) kinds.push_back(d);
  }
  if (kinds.size() < 2) {
    Log::Error("Not enough unique DeduzIzoData entries! You need 2 different ones.");
    return;
  }
  // A Fisher-Yates shuffle: with three kinds, slot 2 swaps with one of 0 to 2, then slot 1 with 0
  // or 1. It relies on Range excluding its upper bound. With no repeats left, the first two always
  // differ.
  for (int i = static_cast<int>(kinds.size()) - 1; i > 0; --i) {
    std::swap(kinds[i], kinds[Random::Range(0, i + 1)]);
  }
  choiceA = kinds[0];
  choiceB = kinds[1];
  if (Image* icon = iconA.get()) icon->sprite = choiceA->icon;
  if (Image* icon = iconB.get()) icon->sprite = choiceB->icon;
  Log::Message("Choices picked: " + choiceA->displayName + " / " + choiceB->displayName);
}

void Popup::OnChooseA() {
  selectedChoice = choiceA;
  ShowAd();
}

void Popup::OnChooseB() {
  selectedChoice = choiceB;
  ShowAd();
}

void Popup::ShowAd() {
  // Null when no pair has been picked, as with fewer than two distinct kinds.
  if (!selectedChoice) {
    Log::Error("No DeduzIzo selected before ad!");
    return;
  }
  if (!CanSendNewRewardToPlayerBase(selectedChoice->displayName)) return;  // no video for nothing
  Log::Message("[UIRewarded2] Showing rewarded ad for: " + selectedChoice->displayName);
  // The choice is read from selectedChoice when the video ends, not captured here; the Ref covers
  // a popup that is gone by then.
  const bool asked = menu_ads::ShowRewardedAd(kPlacement, [self = Ref<Popup>(this)] {
    if (Popup* p = self.get()) p->OnAdComplete();
  });
  if (!asked) OnAdComplete();  // no ads facade: the reward comes without a video
}

void Popup::OnAdComplete() {
  if (selectedChoice) SpawnDeduzIzo(*selectedChoice);
  AdsManager* ads = AdsManager::instance.get();
  if (ads) {
    if (GameObject* breakPanel = ads->AdBreakPanel.get()) breakPanel->SetActive(false);
  }
  // Set outright, not restored from saved values, and also when no video was shown.
  AudioListener::set_volume(1);
  Time::set_timeScale(1);
  if (GameManager* hub = GameManager::instance.get()) hub->ResetAdTimerUI();
  if (ads) ads->HideMRec();
}

bool Popup::SpawnDeduzIzo(const DeduzIzoData& data) { return SendNewRewardToPlayerBase(data.displayName); }

}  // namespace dz
