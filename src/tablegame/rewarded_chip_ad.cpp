/*
 * Runs one reward pad from the player's step onto it to the granted chip. Entering the trigger
 * makes the pad current and starts a per-frame fill; a full bar opens either the offer or the
 * "already have it" dialogue. The HUD button requests the video through the static current pad,
 * and its completion stores the chip, initialises the table's chips and opens the granted dialogue
 * after a short delay. Leaving the trigger undoes the current pad and the fill, so currentFill,
 * playerInTrigger and current_ change together.
 */
#include "tablegame/rewarded_chip_ad.h"

#include <algorithm>

#include "ads/ad_calls.h"
#include "hud/ui_handler.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/foundation/log.h"
#include "platform/physics/colliders.h"
#include "platform/ui/bind_click.h"
#include "tablegame/board_manager.h"
#include "tablegame/chip_prefs.h"
#include "tablegame/chip_selection_manager.h"
#include "tablegame/table_controller.h"

namespace dz {
namespace {

// An empty reference is skipped, so a HUD without one of its dialogues still gets the rest of the
// updates.
void Show(const Ref<GameObject>& object, bool visible) {
  if (GameObject* go = object.get()) go->SetActive(visible);
}

// Hides every picture and shows the one at `index` (when there is one).
void ShowOnlyPicture(const std::vector<Ref<GameObject>>& pictures, int index) {
  for (size_t i = 0; i < pictures.size(); ++i) Show(pictures[i], static_cast<int>(i) == index);
}

// Does nothing without a game or a current table. The table itself skips the call while its
// isInitialized flag is set.
void InitialiseCurrentTableChips() {
  BoardManager* game = BoardManager::Instance.get();
  if (TableController* table = game ? game->CurrentTable() : nullptr) table->InitializeBoardChips();
}

}  // namespace

void RewardedChipAd::SetCurrentRewardedChip(RewardedChipAd* pad) {
  current_ = Ref<RewardedChipAd>(pad);
  if (pad) Log::Message("Current Table Set: " + pad->gameObject().name());
}

// Compares before clearing because triggers can overlap: on entering pad B before leaving pad A, B
// is already current when A's exit arrives, and must stay so.
void RewardedChipAd::ClearRewardedChip(RewardedChipAd* pad) {
  if (pad && current_.get() == pad) current_.reset();
}

void RewardedChipAd::ShowRewardedAdForChips() {
  if (!CurrentRewardedChipAd()) return;
  // The pad is looked up when the reward arrives instead of being captured, so the callback holds
  // no pointer to a pad that may have been destroyed.
  menu_ads::ShowRewardedAd("rewarded_chip", [] {
    if (RewardedChipAd* pad = CurrentRewardedChipAd()) pad->OnRewardedAdCompleted();
  });
}

void RewardedChipAd::Start() {
  // The HUD knows nothing of the chips, so the pads bind its button; every pad does, and
  // only the current pad's handler acts, so a click asks for one video.
  if (UI_Handler* hud = UI_Handler::Instance.get()) {
    BindClick<RewardedChipAd>(hud->buttons.watchChipAd, *this, [](RewardedChipAd& pad) {
      if (CurrentRewardedChipAd() == &pad) ShowRewardedAdForChips();
    });
  }
}

// Scaling by the frame time keeps the speed independent of frame rate: 60 degrees per second over
// a 0.02 s frame turns 1.2 degrees.
void RewardedChipAd::Update() {
  if (!canRotate) return;
  if (Transform* chip = rewardedChipsParent.get())
    chip->Rotate(rotationAxis * (rotationSpeed * Time::deltaTime()));
}

void RewardedChipAd::SetBar(float fill) {
  if (Image* bar = fillBar.get()) bar->fillAmount = std::clamp(fill, 0.0f, 1.0f);
}

void RewardedChipAd::OnTriggerEnter(Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  canRotate = false;
  playerInTrigger = true;
  SetCurrentRewardedChip(this);
  if (UI_Handler* hud = UI_Handler::Instance.get()) Show(hud->AdFillBar, true);
  SetBar(0);
  // A fill left running would add to currentFill alongside the new one and fill the bar twice as
  // fast.
  StopRoutine(fillRoutine);
  fillRoutine = StartRoutine(FillCoroutine());
}

void RewardedChipAd::OnTriggerExit(Collider& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  playerInTrigger = false;
  canRotate = true;
  ClearRewardedChip(this);
  StopRoutine(fillRoutine);
  currentFill = 0;
  SetBar(0);
}

// Adds a share of the bar per frame: 5 seconds give a speed of 0.2, so a 0.02 s frame adds 0.004.
// The test comes before the step, so the full bar is drawn for a frame before OnFillComplete runs.
Routine RewardedChipAd::FillCoroutine() {
  currentFill = 0;
  SetBar(0);
  // A zero duration fills at once rather than dividing by it.
  const float speed = fillDuration > 0 ? 1 / fillDuration : 1e9f;
  while (true) {
    if (currentFill >= 1 || !playerInTrigger) {
      if (currentFill >= 1) OnFillComplete();
      co_return;
    }
    currentFill += Time::deltaTime() * speed;
    SetBar(currentFill);
    co_await NextFrame{};
  }
}

// Only the held id is compared, so a pad for chip 0 reports the chip as held when there is no
// selection manager.
void RewardedChipAd::OnFillComplete() {
  UI_Handler* hud = UI_Handler::Instance.get();
  const ChipSelectionManager* chips = ChipSelectionManager::Instance.get();
  const int held = chips ? chips->CurrentChipId : 0;  // a fresh install holds chip 0
  if (rewardedChipId == held) {
    Log::Message("✅ Chip already unlocked → Showing alternate dialogue");
    if (!hud) return;
    Show(hud->AdFillBar, false);
    ShowOnlyPicture(hud->AlreadyRewardGrantedPNGs, rewardedChipId);
    Show(hud->AlreadyHaveChipAdDialogue, true);
    return;
  }
  Log::Message("🎬 Chip not unlocked → Showing Rewarded Ad Dialogue");
  if (hud) Show(hud->ChipAdDialogue, true);
}

void RewardedChipAd::OnRewardedAdCompleted() {
  ChipPrefs::ClearActive();
  // The new selection must be in place before the table's chips are initialised, since tiles
  // create their chip from the chosen or rewarded id.
  if (ChipSelectionManager* chips = ChipSelectionManager::Instance.get()) {
    chips->CurrentChipId = rewardedChipId;
    chips->IsRewardedChip = true;
    chips->Save();
  }
  InitialiseCurrentTableChips();
  if (UI_Handler* hud = UI_Handler::Instance.get()) {
    Show(hud->AdFillBar, false);
    Show(hud->ChipAdDialogue, false);
    ShowOnlyPicture(hud->RewardGrantedPNGs, rewardedChipId);
  }
  StartRoutine(ShowRewardGrantedDialog());
}

Routine RewardedChipAd::ShowRewardGrantedDialog() {
  co_await WaitForSeconds{kGrantedDialogDelaySeconds};
  Log::Message("<color=yellow>🎁 Showing Reward Granted Dialogue</color>");
  // The HUD is looked up after the wait, as it may have gone in the meantime.
  if (UI_Handler* hud = UI_Handler::Instance.get()) Show(hud->RewardGrantedDialog, true);
}

DZ_REGISTER_COMPONENT(RewardedChipAd);

}  // namespace dz
