// The hub's rewarded-chip operations: which pad the player stands on, and the chip
// dialogue's buttons.
#include <fmt/format.h>

#include "economy/game_manager.h"
#include "ads/ad_calls.h"
#include "platform/core/game_object.h"
#include "platform/foundation/log.h"
#include "tablegame/board_manager.h"
#include "tablegame/chip_selection_manager.h"
#include "tablegame/rewarded_chip_ad.h"
#include "tablegame/table_controller.h"

namespace dz {
namespace {

void PlayChipClick() {
  if (Sound_Manager* sound = Sound_Manager::instance.get())
    sound->PlayClick(sound->ButtonClip(ButtonSound::Click));
}

}  // namespace

RewardedChipAd* GameManager::CurrentRewardedChipAd() const { return currentRewardedChipAd.get(); }

// Null is accepted and leaves no pad current, without a log line.
void GameManager::SetCurrentRewardedChip(RewardedChipAd* chair) {
  currentRewardedChipAd = Ref<RewardedChipAd>(chair);
  if (chair) Log::Message("Current Table Set: " + chair->gameObject().name());
}

void GameManager::ClearRewardedChip(RewardedChipAd* chair) {
  // Clears only when the given pad is still the current one. If the player steps from pad A to pad
  // B and B is set before A reports the exit, A's late call leaves B in place.
  if (chair && currentRewardedChipAd.get() == chair) currentRewardedChipAd = Ref<RewardedChipAd>();
}

void GameManager::WatchAdForRewardedChip() {
  PlayChipClick();
  if (!CurrentRewardedChipAd()) return;
  // The reward goes to the pad that is current when it arrives.
  menu_ads::ShowRewardedAd("Watch_Ad_For_RewardedChip", [self = Ref<GameManager>(this)] {
    // Both the hub and the pad are looked up again when the video pays out, since either may be
    // gone by then; without them the callback does nothing.
    GameManager* hub = self.get();
    if (RewardedChipAd* pad = hub ? hub->CurrentRewardedChipAd() : nullptr) pad->OnRewardedAdCompleted();
  });
}

void GameManager::WatchInterstitialAdForRewardedChip(GameObject* temp) {
  PlayChipClick();
  if (!CurrentRewardedChipAd()) return;
  menu_ads::ShowInterstitial("Interstitial_For_RewardedChip");
  // Hidden as soon as the interstitial has been requested, whatever comes of that request; with no
  // current pad the early return leaves it showing.
  if (temp) temp->SetActive(false);
}

void GameManager::OnRewardedAdCompletedForChips() {
  RewardedChipAd* pad = CurrentRewardedChipAd();
  ChipSelectionManager* chips = ChipSelectionManager::Instance.get();
  if (!pad || !chips) return;
  // The chip id is set before the table initialises its board chips, so that step already runs
  // with the rewarded chip selected. With no board or no current table the id is still set and
  // only the refresh is skipped.
  chips->SetRewardedChip(pad->rewardedChipId);
  BoardManager* game = BoardManager::Instance.get();
  if (TableController* table = game ? game->CurrentTable() : nullptr) table->InitializeBoardChips();
}

}  // namespace dz
