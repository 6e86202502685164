// The base's promised slots: reservations for DeduzIzos on their way, and the settling of
// the player's purchases still walking home when the game quits or goes to the background.
#include <algorithm>

#include "economy/base_manager.h"
#include "economy/base_slot.h"
#include "economy/deduzizo_base_inventory.h"
#include "economy/deduzizo_controller.h"
#include "economy/game_manager.h"
#include "platform/foundation/log.h"

namespace dz {

int BaseManager::ReservedSlotCount() const {
  return static_cast<int>(std::count_if(reservations_.begin(), reservations_.end(),
                                        [](const Reservation& r) { return r.deduzIzo.get(); }));
}

bool BaseManager::HasReservation(const DeduzIzoController& deduzIzo) const {
  return std::any_of(reservations_.begin(), reservations_.end(),
                     [&](const Reservation& r) { return r.deduzIzo.get() == &deduzIzo; });
}

bool BaseManager::HasUnreservedSlot() const {
  int free = 0;
  for (const BaseFloor& floor : floors) {
    if (floor.isLocked) continue;
    for (const Ref<BaseSlot>& slot : floor.slots) free += slot && !slot->isOccupied;
  }
  return free > ReservedSlotCount();
}

bool BaseManager::HasRoomFor(const DeduzIzoController& deduzIzo) const {
  return HasReservation(deduzIzo) ? GetAvailableSlot() != nullptr : HasUnreservedSlot();
}

bool BaseManager::ReserveSlot(DeduzIzoController& deduzIzo, int paidByPlayer) {
  std::erase_if(reservations_, [](const Reservation& r) { return !r.deduzIzo; });
  if (HasReservation(deduzIzo)) return true;
  if (!HasUnreservedSlot()) return false;
  if (BaseManager* elsewhere = deduzIzo.reservedSlotAt.get(); elsewhere && elsewhere != this) {
    elsewhere->ReleaseSlot(deduzIzo);
  }
  reservations_.push_back({Ref<DeduzIzoController>(&deduzIzo), paidByPlayer});
  deduzIzo.reservedSlotAt = Ref<BaseManager>(this);
  return true;
}

void BaseManager::ReleaseSlot(DeduzIzoController& deduzIzo) {
  std::erase_if(reservations_, [&](const Reservation& r) {
    return !r.deduzIzo || r.deduzIzo.get() == &deduzIzo;
  });
  if (deduzIzo.reservedSlotAt.get() == this) deduzIzo.reservedSlotAt.reset();
}

void BaseManager::SettleIncoming() {
  if (!isPlayerBase || reservations_.empty()) return;
  dz::DeduzIzoBaseInventory* inventory = DeduzIzoBaseInventory.get();
  // A copy: placing or returning a DeduzIzo releases its entry.
  const std::vector<Reservation> incoming = reservations_;
  for (const Reservation& r : incoming) {
    DeduzIzoController* deduzIzo = r.deduzIzo.get();
    if (!deduzIzo) continue;
    // A restored DeduzIzo is in the saved list already; a purchase is saved only once the
    // restore has finished (the list ignores additions before), so earlier it is paid back.
    const bool isSavedOnPlacing = r.paidByPlayer == 0 || (inventory && inventory->canSaveNow);
    if (isSavedOnPlacing && GetAvailableSlot()) {
      deduzIzo->ChangeState<DeduzIzoPlacedState>();
      PlaceDeduzIzo(*deduzIzo);
      continue;
    }
    ReleaseSlot(*deduzIzo);
    if (r.paidByPlayer > 0) {
      if (GameManager* hub = GameManager::instance.get()) hub->UpdatePlayerCash(r.paidByPlayer);
      Log::Warning(baseName + ": no slot could keep a DeduzIzo still on its way; paid back " +
                   std::to_string(r.paidByPlayer));
    }
    deduzIzo->ResetForPool();
    deduzIzo->ReturnToPool();
  }
  if (inventory) inventory->SaveIfDirty();
}

}  // namespace dz
