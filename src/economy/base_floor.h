// BaseFloor: one floor of a base, a plain record in the base's list. Its slots are the slot
// components under floorRoot, which also holds the floor's visible geometry (hidden while
// the floor is locked).
#pragma once

#include <string>
#include <vector>

#include "platform/core/fields.h"
#include "platform/core/ref.h"
#include "platform/core/transform.h"

namespace dz {

class BaseManager;
class BaseSlot;

class BaseFloor {
 public:
  std::string floorName;
  Ref<Transform> floorRoot;
  bool isLocked = false;
  std::vector<Ref<BaseSlot>> slots;

  void CollectSlots(BaseManager& base);
  BaseSlot* GetEmptySlot() const;
  BaseSlot* GetOccupiedSlot() const;
  // The occupied slot with the cheapest DeduzIzo; the first of equal prices.
  BaseSlot* GetLowestPriceOccupiedSlot() const;
  bool CompareSlot(const BaseSlot& slot) const;
  void UpdateSlotMoney_Txt();
  // Takes every slot's money (truncated to whole units) and returns the sum.
  int GetMoneyGenerated_Slots();
  void SetLocked(bool locked);

  static void Fields(FieldList<BaseFloor>& f) {
    f("floorName", &BaseFloor::floorName)("floorRoot", &BaseFloor::floorRoot)(
        "isLocked", &BaseFloor::isLocked);
  }
};

}  // namespace dz
