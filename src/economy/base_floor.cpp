/*
 * Searches and sums over the slots of one floor. CollectSlots fills the list from the components
 * under floorRoot and points each slot back at its base; the base calls it in Awake, before its
 * searches use the list. References whose slot is gone are passed over. None of the walks looks at
 * isLocked, so a caller that must leave locked floors out has to test the flag itself.
 */
#include "economy/base_floor.h"

#include "economy/base_manager.h"
#include "economy/base_slot.h"
#include "economy/deduzizo_controller.h"
#include "platform/core/game_object.h"
#include "platform/foundation/log.h"
#include "platform/foundation/random.h"

namespace dz {

void BaseFloor::CollectSlots(BaseManager& base) {
  if (Transform* root = floorRoot.get()) {
    std::vector<BaseSlot*> found;
    root->gameObject().GetComponentsInChildren<BaseSlot>(found);
    slots.assign(found.begin(), found.end());
  }
  for (const Ref<BaseSlot>& slot : slots) {
    if (BaseSlot* s = slot.get()) s->BaseForSlot = Ref<BaseManager>(&base);
  }
}

BaseSlot* BaseFloor::GetEmptySlot() const {
  for (const Ref<BaseSlot>& slot : slots) {
    if (BaseSlot* s = slot.get(); s && !s->isOccupied) return s;
  }
  return nullptr;
}

BaseSlot* BaseFloor::GetOccupiedSlot() const {
  for (const Ref<BaseSlot>& slot : slots) {
    if (BaseSlot* s = slot.get(); s && s->isOccupied) return s;
  }
  return nullptr;
}

BaseSlot* BaseFloor::GetLowestPriceOccupiedSlot() const {
  if (slots.empty()) {
    Log::Warning("No slots found.");
    return nullptr;
  }
  BaseSlot* best = nullptr;
  for (const Ref<BaseSlot>& slot : slots) {
    BaseSlot* s = slot.get();
    if (!s || !s->HoldsDeduzIzo()) continue;
    const DeduzIzoDataRef& data = s->assignedDeduzIzo->deduzIzoStats;
    if (!data) continue;
    // The strict comparison keeps the first of equal prices: 50, 30, 30 gives the second slot.
    if (!best || data->deduzIzoPrice < best->assignedDeduzIzo->deduzIzoStats->deduzIzoPrice) {
      best = s;
    }
  }
  if (!best) Log::Message("No occupied slot with a DeduzIzo found.");
  return best;
}

bool BaseFloor::CompareSlot(const BaseSlot& slot) const {
  for (const Ref<BaseSlot>& s : slots) {
    if (s.get() == &slot) return true;
  }
  return false;
}

void BaseFloor::UpdateSlotMoney_Txt() {
  for (const Ref<BaseSlot>& slot : slots) {
    if (BaseSlot* s = slot.get()) s->UpdateGeneratedMoney();
  }
}

int BaseFloor::GetMoneyGenerated_Slots() {
  int64_t sum = 0;
  for (const Ref<BaseSlot>& slot : slots) {
    if (BaseSlot* s = slot.get()) sum += s->CollectGeneratedMoney_AI();
  }
  // The 64-bit sum is capped before the cast, so slots that together exceed the int range give
  // INT32_MAX instead of wrapping to a negative amount.
  return static_cast<int>(std::min<int64_t>(sum, INT32_MAX));
}

void BaseFloor::SetLocked(bool locked) {
  isLocked = locked;
  if (Transform* root = floorRoot.get()) root->gameObject().SetActive(!locked);
}

}  // namespace dz
