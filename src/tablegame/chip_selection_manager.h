// ChipSelectionManager: holds the chip the tiles use, normal or rewarded, across scenes. One
// instance: a second copy destroys its own object at creation.
#pragma once

#include "platform/core/component.h"

namespace dz {

class ChipSelectionManager : public Component {
 public:
  static constexpr const char* CHIP_ID_KEY = "SelectedChipId";
  static constexpr const char* CHIP_REWARD_KEY = "IsRewardedChip";

  static inline Ref<ChipSelectionManager> Instance;
  int CurrentChipId = 0;
  bool IsRewardedChip = false;

  void Awake() override;

  void SetRewardedChip(int chipId);
  void Save() const;
};

}  // namespace dz
