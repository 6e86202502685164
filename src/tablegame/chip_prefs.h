// ChipPrefs: the stored chip choices' clean-up. A grant of a rewarded chip deletes the
// normal choice; confirming a chip in the menu deletes the rewarded one.
#pragma once

namespace dz {

struct ChipPrefs {
  static void ClearRewarded();  // "RewardedChip" and "IsRewardedChip"
  static void ClearActive();    // "ActiveChip"
};

}  // namespace dz
