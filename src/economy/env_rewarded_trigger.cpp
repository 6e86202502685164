/*
 * Runs the stand's cycle: the player's entry starts a routine that fills the bar frame by frame, a
 * full bar asks for a rewarded video, and the video's callback gives the reward and deactivates
 * the stand. The routine and the trigger callbacks share playerInTrigger and currentFillAmount, so
 * stepping out stops the fill without a direct call to the routine.
 */
#include "economy/env_rewarded_trigger.h"

#include <algorithm>

#include "economy/game_manager.h"
#include "ads/ad_calls.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/foundation/log.h"
#include "platform/physics/colliders.h"

namespace dz {

DZ_REGISTER_COMPONENT(EnvRewardedTrigger);

void EnvRewardedTrigger::Awake() {
  // The handler holds a Ref instead of a bare this, so a raise after the stand is destroyed finds
  // an empty handle and returns.
  onFillComplete.Add([self = Ref<EnvRewardedTrigger>(this)] {
    EnvRewardedTrigger* stand = self.get();
    if (!stand) return;
    for (const Ref<GameObject>& object : stand->showOnFillComplete) {
      if (GameObject* go = object.get()) go->SetActive(true);
    }
  });
}

void EnvRewardedTrigger::SetBar(float fill) {
  if (Image* bar = fillBar.get()) bar->fillAmount = std::clamp(fill, 0.0f, 1.0f);
}

void EnvRewardedTrigger::ShowPanel(bool visible) {
  if (GameObject* panel = barPanel.get()) panel->SetActive(visible);
}

void EnvRewardedTrigger::OnTriggerEnter(Collider& other) {
  Log::Message(other.gameObject().name());
  if (!other.gameObject().CompareTag("Player") || isFilling) return;
  playerInTrigger = true;
  ShowPanel(true);
  // A fill left from a quick exit and return would otherwise run beside the new one.
  if (!fill_.IsNone()) StopRoutine(fill_);
  fill_ = StartRoutine(FillBarCoroutine());
}

void EnvRewardedTrigger::OnTriggerExit(Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  playerInTrigger = false;
  ResetBar();
  ShowPanel(false);
}

Routine EnvRewardedTrigger::FillBarCoroutine() {
  currentFillAmount = 0;
  SetBar(0);
  // Fill per second: a fillDuration of 5 gives 0.2, so a 0.02 s frame adds 0.004 and the bar is
  // full after about 250 frames. The 0.01 floor keeps a zero or negative duration from dividing by
  // zero or running backwards.
  const float speed = 1 / std::max(fillDuration, 0.01f);
  while (currentFillAmount < 1 && playerInTrigger) {
    currentFillAmount += Time::deltaTime() * speed;
    SetBar(currentFillAmount);
    if (currentFillAmount < 1) co_await NextFrame{};
  }
  // The handle is dropped before completion so that a later entry doesn't try to stop a routine
  // that has already finished. An exit has put the fill back to 0 by now, so an abandoned fill
  // fails the test below and asks for no video.
  fill_ = {};
  if (currentFillAmount >= 1) OnFillComplete();
}

void EnvRewardedTrigger::ResetBar() {
  currentFillAmount = 0;
  SetBar(0);
}

void EnvRewardedTrigger::OnFillComplete() {
  isFilling = false;
  const char* placement = rewardType == RewardType::BaseLock ? kLockPlacement : kCashPlacement;
  menu_ads::ShowRewardedAd(placement, [self = Ref<EnvRewardedTrigger>(this)] {
    if (EnvRewardedTrigger* stand = self.get()) stand->GiveReward();
  });
  Log::Message("Bar fill is complete! Function has been called.");
}

void EnvRewardedTrigger::GiveReward() {
  if (rewardType == RewardType::BaseLock) {
    ResetBar();
    onFillComplete.Invoke();
  } else if (GameManager* hub = GameManager::instance.get()) {
    hub->UpdatePlayerCash(rewardAmount);
  }
  ShowPanel(false);
  gameObject().SetActive(false);
}

}  // namespace dz
