/*
 * Loads the chip choice from the stored preferences at creation, keeps it in an object that
 * survives scene changes, and writes it back when a rewarded chip is set.
 */
#include "tablegame/chip_selection_manager.h"

#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/storage/prefs.h"
#include "tablegame/chip_prefs.h"
#include "tablegame/plane.h"

namespace dz {

void ChipSelectionManager::Awake() {
  if (Instance && Instance.get() != this) {
    Destroy(&gameObject());
    return;
  }
  Instance = Ref<ChipSelectionManager>(this);
  DontDestroyOnLoad(gameObject());
  CurrentChipId = Prefs::GetInt(CHIP_ID_KEY, 0);
  IsRewardedChip = Prefs::GetInt(CHIP_REWARD_KEY, 0) == 1;
}

void ChipSelectionManager::SetRewardedChip(int chipId) {
  ChipPrefs::ClearActive();
  CurrentChipId = chipId;
  IsRewardedChip = true;
  Save();
}

void ChipSelectionManager::Save() const {
  Prefs::SetInt(CHIP_ID_KEY, CurrentChipId);
  Prefs::SetInt(CHIP_REWARD_KEY, IsRewardedChip ? 1 : 0);
  // Plane reads a rewarded chip's id from its own key, so it is written there too; a normal choice
  // leaves that key as it was.
  if (IsRewardedChip) Prefs::SetInt(Plane::kRewardedChipKey, CurrentChipId);
  Prefs::Save();
}

DZ_REGISTER_COMPONENT(ChipSelectionManager);

}  // namespace dz
