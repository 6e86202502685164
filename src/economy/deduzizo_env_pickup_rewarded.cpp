/*
 * Runs the stand from the player's arrival to the reward. Entering the trigger starts the fill
 * routine, and a full bar leads to OnFillComplete, which delivers a reward already earned or asks
 * for a video. The ad's callback counts the video and tries the delivery. playerInTrigger keeps
 * the fill going, while adInProgress makes new entries do nothing.
 */
#include "economy/deduzizo_env_pickup_rewarded.h"

#include <algorithm>

#include <fmt/format.h>

#include "economy/deduzizo_controller.h"
#include "economy/reward_delivery.h"
#include "ads/ad_calls.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/foundation/log.h"
#include "platform/physics/colliders.h"

namespace dz {

DZ_REGISTER_COMPONENT(DeduzIzoEnvPickUpRewarded);

void DeduzIzoEnvPickUpRewarded::Awake() {
  ResetVisuals();
  UpdateProgressText();
}

void DeduzIzoEnvPickUpRewarded::Start() {
  if (WorldText* label = Stats_txt.get(); label && deduzIzoStats) {
    label->text = DeduzIzoController::StatsText(*deduzIzoStats);
  }
}

void DeduzIzoEnvPickUpRewarded::SetBar(float fill) {
  if (Image* bar = fillBar.get()) bar->fillAmount = fill;
}

void DeduzIzoEnvPickUpRewarded::ResetVisuals() { SetBar(0); }

void DeduzIzoEnvPickUpRewarded::UpdateProgressText() {
  if (Text* text = progressText.get()) text->text = fmt::format("{0}/{1}", videosWatched, videosRequired);
}

void DeduzIzoEnvPickUpRewarded::OnTriggerEnter(Collider& other) {
  if (!other.gameObject().CompareTag("Player") || adInProgress) return;
  // Set before StartFill, because the routine tests it from its first step.
  playerInTrigger = true;
  if (GameObject* panel = barPanel.get()) panel->SetActive(true);
  UpdateProgressText();  // the HUD piece may be shared with other stands
  StartFill();
}

void DeduzIzoEnvPickUpRewarded::OnTriggerExit(Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  playerInTrigger = false;
  // Cleared here as well, so a video that never reports completion does not block the next visit.
  // A callback arriving after the player left still counts.
  adInProgress = false;
  StopFill();
  ResetVisuals();
  if (GameObject* panel = barPanel.get()) panel->SetActive(false);
  onFillInterrupted.Invoke();
}

void DeduzIzoEnvPickUpRewarded::StartFill() {
  // Two routines at once would both write the bar and both complete.
  StopFill();
  ResetVisuals();
  onFillStart.Invoke();
  fillRoutine = StartRoutine(FillBarRoutine());
}

void DeduzIzoEnvPickUpRewarded::StopFill() {
  if (!fillRoutine.IsNone()) StopRoutine(fillRoutine);
  fillRoutine = {};
}

Routine DeduzIzoEnvPickUpRewarded::FillBarRoutine() {
  float t = 0;
  // The floor avoids a division by zero: 3 seconds gives a third of the bar per second, 0 fills it
  // in 0.01 seconds.
  const float speed = 1 / std::max(fillDuration, 0.01f);
  while (playerInTrigger && t < 1) {
    t += Time::deltaTime() * speed;
    SetBar(std::clamp(t, 0.0f, 1.0f));
    if (t < 1) co_await NextFrame{};
  }
  // Forgotten before completion runs, so a StopFill reached from there does not try to stop the
  // routine it is running in.
  fillRoutine = {};
  if (playerInTrigger) OnFillComplete();
}

void DeduzIzoEnvPickUpRewarded::OnFillComplete() {
  Log::Message("[EnvRewardedTrigger] Fill complete. Showing rewarded ad...");
  // A reward earned earlier that could not be delivered then: no new video for it.
  if (videosWatched >= videosRequired) {
    GrantIfEarned();
    ResetVisuals();
    return;
  }
  // Set before asking: if the callback ran inside the call, setting it afterwards would overwrite
  // the callback's false.
  adInProgress = true;
  // The callback holds a Ref, so a stand gone by the end of the video is skipped.
  const bool asked = menu_ads::ShowRewardedAd(kPlacement, [self = Ref<DeduzIzoEnvPickUpRewarded>(this)] {
    if (DeduzIzoEnvPickUpRewarded* stand = self.get()) stand->OnRewardedAdCompleted();
  });
  if (!asked) {  // no ads facade: no video, no reward
    adInProgress = false;
    ResetVisuals();
  }
}

void DeduzIzoEnvPickUpRewarded::OnRewardedAdCompleted() {
  adInProgress = false;
  ++videosWatched;
  UpdateProgressText();
  GrantIfEarned();
  ResetVisuals();
}

// The count goes back to 0 only once the DeduzIzo is on its way.
void DeduzIzoEnvPickUpRewarded::GrantIfEarned() {
  if (videosWatched < videosRequired) return;
  if (!SpawnDeduzIzo()) {
    // Caps the count, so an extra video shows 3/3 and not 4/3 while the reward waits.
    videosWatched = videosRequired;
    UpdateProgressText();
    return;
  }
  Log::Message("[EnvRewardedTrigger] Reward granted!");
  // Listeners run before the reset and still see the full count.
  onRewardGranted.Invoke();
  videosWatched = 0;
  UpdateProgressText();
}

bool DeduzIzoEnvPickUpRewarded::SpawnDeduzIzo() {
  if (!deduzIzoStats) {
    Log::Warning("[EnvRewardedTrigger] No DeduzIzo kind set on " + gameObject().name());
    return false;
  }
  return SendRewardToPlayerBase(deduzIzoStats->displayName, transform().position());
}

}  // namespace dz
