/*
 * Deletes stored chip keys that Plane::InitializeChip reads, saving at once.
 */
#include "tablegame/chip_prefs.h"

#include "platform/foundation/log.h"
#include "platform/storage/prefs.h"
#include "tablegame/plane.h"

namespace dz {

// With the flag key gone, tiles fall back to the normal choice.
void ChipPrefs::ClearRewarded() {
  Prefs::DeleteKey(Plane::kRewardedChipKey);
  Prefs::DeleteKey(Plane::kIsRewardedChipKey);
  Prefs::Save();
  Log::Message("🧹 Rewarded chip cleared");
}

void ChipPrefs::ClearActive() {
  Prefs::DeleteKey(Plane::kActiveChipKey);
  Prefs::Save();
  Log::Message("🧹 Active chip cleared");
}

}  // namespace dz
