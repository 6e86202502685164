// The base's promised slots: reservations for DeduzIzos on their way; the player's
// purchases, recorded in the saved base as they are paid for, settled when the game quits,
// goes to the background or leaves the scene, and brought home (or paid back) by the next
// start when the game was killed before they arrived.
#include <fmt/format.h>

#include <algorithm>

#include "economy/base_manager.h"
#include "economy/base_slot.h"
#include "economy/deduzizo_base_inventory.h"
#include "economy/deduzizo_controller.h"
#include "economy/deduzizo_spawner.h"
#include "economy/game_manager.h"
#include "hud/ui_handler.h"
#include "platform/core/game_object.h"
#include "platform/foundation/log.h"
#include "platform/storage/prefs.h"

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
  std::erase_if(reservations_,
                [&](const Reservation& r) { return !r.deduzIzo || r.deduzIzo.get() == &deduzIzo; });
  if (deduzIzo.reservedSlotAt.get() == this) deduzIzo.reservedSlotAt.reset();
}

int BaseManager::PaidFor(const DeduzIzoController& deduzIzo) const {
  for (const Reservation& r : reservations_) {
    if (r.deduzIzo.get() == &deduzIzo) return r.paidByPlayer;
  }
  return 0;
}

bool BaseManager::PayForPurchase(const DeduzIzoController& deduzIzo, int price) {
  GameManager* hub = GameManager::instance.get();
  if (!hub) return false;
  dz::DeduzIzoBaseInventory* inventory = DeduzIzoBaseInventory.get();
  if (!isPlayerBase || !inventory || !deduzIzo.deduzIzoStats) {
    hub->UpdatePlayerCash(-price);
    return true;
  }
  const std::string& id = deduzIzo.deduzIzoStats->displayName;
  if (inventory->RecordPurchase(id, price)) {
    hub->UpdatePlayerCash(-price);
    if (Prefs::Save()) return true;
    // The cash cannot be stored (disk full): the purchase is undone in both.
    hub->UpdatePlayerCash(price);
    inventory->DropPurchase(id);
  }
  if (UI_Handler* hud = UI_Handler::Instance.get()) hud->Notify_NoSpaceLeft(kCannotSaveNotice);
  return false;
}

void BaseManager::PayBack(const std::string& id, int paid) {
  dz::DeduzIzoBaseInventory* inventory = DeduzIzoBaseInventory.get();
  // Without the save's consent the price stays recorded there, to be paid back later once.
  if (inventory && !inventory->DropPurchase(id)) return;
  if (GameManager* hub = GameManager::instance.get()) hub->UpdatePlayerCash(paid);
  Log::Warning(fmt::format("{}: no slot could keep a {} still on its way; paid back {}", baseName,
                           id, paid));
}

void BaseManager::SettleIncoming() {
  if (!isPlayerBase || reservations_.empty()) return;
  dz::DeduzIzoBaseInventory* inventory = DeduzIzoBaseInventory.get();
  // A copy: placing or returning a DeduzIzo releases its entry.
  const std::vector<Reservation> incoming = reservations_;
  for (const Reservation& r : incoming) {
    DeduzIzoController* deduzIzo = r.deduzIzo.get();
    if (!deduzIzo) continue;
    // A restored DeduzIzo is in the saved list already, a purchase in its "incoming" part:
    // placing either saves it.
    if (GetAvailableSlot()) {
      deduzIzo->ChangeState<DeduzIzoPlacedState>();
      PlaceDeduzIzo(*deduzIzo);
      continue;
    }
    ReleaseSlot(*deduzIzo);
    if (r.paidByPlayer > 0 && deduzIzo->deduzIzoStats) {
      PayBack(deduzIzo->deduzIzoStats->displayName, r.paidByPlayer);
    }
    deduzIzo->ResetForPool();
    deduzIzo->ReturnToPool();
  }
  if (inventory) inventory->SaveIfDirty();
}

void BaseManager::RestoreIncoming() {
  dz::DeduzIzoBaseInventory* inventory = DeduzIzoBaseInventory.get();
  dz::DeduzIzoSpawner* spawner = DeduzIzoSpawner.get();
  if (!inventory || !spawner) return;
  const std::vector<IncomingPurchase> paidFor = inventory->Incoming();  // a copy: it changes
  for (const IncomingPurchase& p : paidFor) {
    Log::Message(fmt::format("{} (paid for, on its way when the game ended)", p.id));
    GameObject* deduzIzo = spawner->GetDeduzIzoByID(p.id);
    if (deduzIzo && PrepareArrival(*deduzIzo, p.paid)) continue;
    PayBack(p.id, p.paid);
  }
}

}  // namespace dz
