/*
 * Runs a base from scene start on: Awake gathers the slots, and Start sets up the floors, the
 * money tick, the door and the routine that fills the base. A DeduzIzo enters in two steps.
 * PrepareArrival reserves a slot and puts it at the collection point in its bought state;
 * PlaceDeduzIzo later gives up the reservation and fills a free slot, which calls back
 * SavePlacedDeduzIzoID so that the player's saved list follows. Slot searches and money collection
 * skip locked floors, while the plain counts at the end cover every floor.
 */
#include "economy/base_manager.h"

#include <fmt/format.h>

#include "economy/base_lock_trigger.h"
#include "economy/base_slot.h"
#include "economy/deduzizo_base_inventory.h"
#include "economy/deduzizo_controller.h"
#include "economy/deduzizo_spawner.h"
#include "economy/game_manager.h"
#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/foundation/log.h"
#include "platform/foundation/random.h"
#include "platform/storage/prefs.h"

namespace dz {

DZ_REGISTER_COMPONENT(BaseManager);

void BaseManager::Fields(FieldList<BaseManager>& f) {
  f("ReplaceExistingDeduzIzos", &BaseManager::ReplaceExistingDeduzIzos)(
      "AutoGenerateBoughtDeduzIzos", &BaseManager::AutoGenerateBoughtDeduzIzos)(
      "baseID", &BaseManager::baseID)("baseName", &BaseManager::baseName)(
      "BaseNameText", &BaseManager::BaseNameText)("isLocked", &BaseManager::isLocked)(
      "playerSpawnPoint", &BaseManager::playerSpawnPoint)("isPlayerBase", &BaseManager::isPlayerBase)(
      "CollectionPoint", &BaseManager::CollectionPoint)("BaseCloseTime", &BaseManager::BaseCloseTime)(
      "Base_Door", &BaseManager::Base_Door)("BaseCountDownText", &BaseManager::BaseCountDownText)(
      "_BaseLockTrigger", &BaseManager::_BaseLockTrigger)("floors", &BaseManager::floors)(
      "currentUnlockedFloor", &BaseManager::currentUnlockedFloor)(
      "_FloorUnlockStand", &BaseManager::_FloorUnlockStand)(
      "DeduzIzoSpawner", &BaseManager::DeduzIzoSpawner)(
      "DeduzIzoBaseInventory", &BaseManager::DeduzIzoBaseInventory);
}

void BaseManager::Awake() {
  // The slot lists and the slots' links to this base must be ready before Start, whose locking
  // hides the upper floors and whose routines walk the slots.
  for (BaseFloor& floor : floors) floor.CollectSlots(*this);
}

void BaseManager::Start() {
  // Index 0 is left out, so the ground floor keeps the lock state the scene gave it.
  for (size_t i = 1; i < floors.size(); ++i) floors[i].SetLocked(true);
  currentUnlockedFloor = 0;
  if (isPlayerBase) {
    const int opened = Prefs::GetInt(kUnlockedFloorKey, 0);
    // Opens one floor per pass and stops when OpenNextFloor finds no more: a stored 5 with three
    // floors ends at index 2.
    while (currentUnlockedFloor < opened && OpenNextFloor()) {
    }
  }
  ShowFloorUnlockStand();
  StartRoutine(SlotsMoneyUpdate());
  LockBaseDoor();  // every base starts with its door locked
  if (!DeduzIzoSpawner) DeduzIzoSpawner = Ref<dz::DeduzIzoSpawner>(FindObjectOfType<dz::DeduzIzoSpawner>());
  if (!DeduzIzoBaseInventory) {
    DeduzIzoBaseInventory =
        Ref<dz::DeduzIzoBaseInventory>(FindObjectOfType<dz::DeduzIzoBaseInventory>());
  }
  if (AutoGenerateBoughtDeduzIzos) {
    StartRoutine(isPlayerBase ? GenerateSaveedDeduzIzos() : GenerateDeduzIzos());
  }
  if (WorldText* sign = BaseNameText.get()) sign->text = baseName;
}

BaseSlot* BaseManager::GetAvailableSlot() const {
  for (const BaseFloor& floor : floors) {
    if (floor.isLocked) continue;
    if (BaseSlot* slot = floor.GetEmptySlot()) return slot;
  }
  return nullptr;
}

BaseSlot* BaseManager::GetAvailableOccupiedSlot() const {
  for (const BaseFloor& floor : floors) {
    if (floor.isLocked) continue;
    if (BaseSlot* slot = floor.GetOccupiedSlot()) return slot;
  }
  return nullptr;
}

BaseSlot* BaseManager::Random_GetAvailableOccupiedSlot() const {
  // Prices are compared within one floor only, and the first open floor with a candidate wins: a
  // 50 on the ground floor is returned even when the next floor holds a 10.
  for (const BaseFloor& floor : floors) {
    if (floor.isLocked) continue;
    if (BaseSlot* slot = floor.GetLowestPriceOccupiedSlot()) return slot;
  }
  return nullptr;
}

bool BaseManager::CompareSlot(const BaseSlot& slot) const {
  for (const BaseFloor& floor : floors) {
    if (!floor.isLocked && floor.CompareSlot(slot)) return true;
  }
  return false;
}

void BaseManager::MakeRoomIfFull(const std::string& logPrefix) {
  // A free slot already promised to a DeduzIzo on its way does not count as room: with one free
  // slot and one such promise, the base is full here.
  if (HasUnreservedSlot() || !ReplaceExistingDeduzIzos) return;
  BaseSlot* cheapest = Random_GetAvailableOccupiedSlot();
  if (!cheapest) return;
  // The sale also empties the slot, so a GetAvailableSlot call that follows can return it.
  cheapest->SellDeduzIzo(cheapest->GetAssignedDeduzIzo());
  Log::Message(logPrefix + gameObject().name());
}

void BaseManager::CreditOwner(int amount) {
  if (!isPlayerBase) {
    OnOwnerCredited.Invoke(amount);
    return;
  }
  if (GameManager* hub = GameManager::instance.get()) hub->UpdatePlayerCash(amount);
}

void BaseManager::PlaceDeduzIzo(DeduzIzoController& deduzIzo) {
  // Read before ReleaseSlot, because the amount paid is kept in the reservation that the release
  // drops.
  const bool isPurchase = PaidFor(deduzIzo) > 0;
  ReleaseSlot(deduzIzo);  // arrived: the slot it was promised is the one it takes now
  // With its own promise given up, that slot counts as unreserved again, so a DeduzIzo that held a
  // reservation does not normally cause a sale here.
  MakeRoomIfFull("SELL EXISITNG TO MAKE SPACE in base");
  BaseSlot* slot = GetAvailableSlot();
  if (!slot) {
    Log::Warning(baseName + ": No available slots to place DeduzIzo!");
    return;
  }
  // AssignDeduzIzo calls SavePlacedDeduzIzoID before it returns, and this flag tells that call the
  // purchase is already in the saved base. It has to be cleared right after, or the next ordinary
  // placement would be recorded as a purchase's arrival.
  isPlacingPurchase_ = isPurchase;
  slot->AssignDeduzIzo(&deduzIzo);
  isPlacingPurchase_ = false;
  // A purchase arriving home is the player's to see; restored and rivals' ones are not.
  if (isPurchase && isPlayerBase) slot->ShowActionFeedback(HudAction::Placement);
}

bool BaseManager::OpenNextFloor() {
  const int next = currentUnlockedFloor + 1;
  if (next < 0 || next >= static_cast<int>(floors.size())) return false;
  currentUnlockedFloor = next;
  floors[next].SetLocked(false);
  return true;
}

void BaseManager::UnlockNextFloor() {
  if (!OpenNextFloor()) return;
  Log::Message(fmt::format("{0}: Unlocked floor {1}", baseName, currentUnlockedFloor + 1));
  ShowFloorUnlockStand();
  if (isPlayerBase) {
    Prefs::SetInt(kUnlockedFloorKey, currentUnlockedFloor);
    Prefs::Save();  // rare: no need to wait for the hub's end of frame
  }
}

bool BaseManager::HasLockedFloor() const {
  // With three floors, index 1 gives 2 < 3, so one floor is still locked; index 2 gives 3 < 3, and
  // the unlock stand is hidden.
  return currentUnlockedFloor + 1 < static_cast<int>(floors.size());
}

void BaseManager::ShowFloorUnlockStand() {
  if (GameObject* stand = _FloorUnlockStand.get()) stand->SetActive(HasLockedFloor());
}

void BaseManager::SavePlacedDeduzIzoID(const DeduzIzoData& data) {
  if (!isPlayerBase) return;
  if (dz::DeduzIzoBaseInventory* inventory = DeduzIzoBaseInventory.get()) {
    if (isPlacingPurchase_) {
      inventory->PurchaseArrived(data.displayName);  // recorded on its way: one save
    } else {
      inventory->AddPlaced(data.displayName);
    }
  }
}

void BaseManager::RemovePlacedDeduzIzoID(const DeduzIzoData& data) {
  if (!isPlayerBase) return;
  if (dz::DeduzIzoBaseInventory* inventory = DeduzIzoBaseInventory.get()) {
    inventory->RemoveOne(data.displayName);
  }
}

// This is a collection, not a query: each open floor's slots are set back to zero as they are
// summed. Slots on locked floors keep their money.
int BaseManager::Get_GeneratedMoney_AI() {
  int64_t sum = 0;
  for (BaseFloor& floor : floors) {
    if (!floor.isLocked) sum += floor.GetMoneyGenerated_Slots();
  }
  return static_cast<int>(std::min<int64_t>(sum, INT32_MAX));
}

// One tick a second while the base lives; scaled time, so a paused game earns nothing.
Routine BaseManager::SlotsMoneyUpdate() {
  while (true) {
    co_await WaitForSeconds{kMoneyTickSeconds};
    Update_Cash_Slots();
  }
}

// Money is earned here, not just displayed: each call adds one second's income to the occupied
// slots of the open floors, so an extra call would pay an extra second.
void BaseManager::Update_Cash_Slots() {
  for (BaseFloor& floor : floors) {
    if (!floor.isLocked) floor.UpdateSlotMoney_Txt();
  }
}

DeduzIzoController* BaseManager::PrepareArrival(GameObject& deduzIzo, int paidByPlayer) {
  DeduzIzoController* controller = deduzIzo.GetComponent<DeduzIzoController>();
  if (!controller) return nullptr;
  // Set before the reservation is tried, because a refused DeduzIzo goes straight back through
  // ReturnToPool.
  if (dz::DeduzIzoSpawner* spawner = DeduzIzoSpawner.get()) controller->pool = spawner->pool;
  if (!ReserveSlot(*controller, paidByPlayer)) {
    controller->ReturnToPool();
    return nullptr;
  }
  GameObject* point = CollectionPoint.get();
  controller->ChangeState<DeduzIzoBoughtState>(point ? &point->transform() : nullptr);
  if (point) deduzIzo.transform().set_position(point->transform().position());
  return controller;
}

Routine BaseManager::GenerateDeduzIzos() {
  co_await WaitForSeconds{kGenerateDelaySeconds};
  if (!AutoGenerateBoughtDeduzIzos) co_return;
  dz::DeduzIzoSpawner* spawner = DeduzIzoSpawner.get();
  if (!spawner) co_return;
  // The + 1 lets kGeneratedMax itself come up, since the upper bound is left out of the range: 3,
  // 4 or 5.
  const int count = Random::Range(kGeneratedMin, kGeneratedMax + 1);
  for (int i = 0; i < count; ++i) {
    GameObject* deduzIzo = spawner->GetDeduzIzo2Spawn();
    if (!deduzIzo) break;  // no templates loaded: nothing to fill with
    // The result can be ignored: a DeduzIzo refused for lack of a slot is already back in the
    // pool.
    PrepareArrival(*deduzIzo);
    Log::Message("Generate");
  }
}

Routine BaseManager::GenerateSaveedDeduzIzos() {
  co_await WaitForSeconds{kRestoreDelaySeconds};
  dz::DeduzIzoBaseInventory* inventory = DeduzIzoBaseInventory.get();
  dz::DeduzIzoSpawner* spawner = DeduzIzoSpawner.get();
  if (inventory && spawner) {
    const std::vector<std::string> saved = inventory->CurrentIds();  // a copy: the list may change
    // Each restored id is a whole DeduzIzo: no more than the base has slots. The others stay
    // in the list, so the next save keeps them.
    const size_t capacity = static_cast<size_t>(SlotCount());
    // Counts the DeduzIzos sent, while i counts the ids looked at; an id the spawner has nothing
    // for moves only i. With three open slots and the list A, unknown, B, C, D, the loop stops at
    // i = 4 with 3 restored, and D is left over.
    size_t restored = 0;
    size_t i = 0;
    for (; i < saved.size() && restored < capacity; ++i) {
      Log::Message(saved[i]);
      GameObject* deduzIzo = spawner->GetDeduzIzoByID(saved[i]);
      if (!deduzIzo) continue;
      // Refused when no open slot is left for it (a locked floor's slots wait for it to
      // open): it and the rest stay in the list.
      if (!PrepareArrival(*deduzIzo)) break;
      ++restored;
    }
    // After a refusal i still points at the refused id, so the number left over includes it.
    if (i < saved.size()) {
      Log::Warning(
          fmt::format("{}: the save lists {} DeduzIzos, more than its open slots hold ({} "
                      "placed); the last {} stay in the save file unrestored",
                      baseName, saved.size(), restored, saved.size() - i));
    }
    // Purchases still on their way come after the placed DeduzIzos, which therefore get the first
    // claim on the slots.
    RestoreIncoming();
  }
  co_await WaitForSeconds{kRestoreDelaySeconds};
  // Fetched again because the inventory may have gone during the wait. The flag is raised even
  // when there was no spawner to restore with, and otherwise only after the restored DeduzIzos
  // have had another 1.5 seconds.
  if ((inventory = DeduzIzoBaseInventory.get())) inventory->canSaveNow = true;
}

int BaseManager::SlotCount() const {
  int n = 0;
  for (const BaseFloor& floor : floors) n += static_cast<int>(floor.slots.size());
  return n;
}

int BaseManager::OccupiedSlotCount() const {
  int n = 0;
  for (const BaseFloor& floor : floors) {
    // The condition adds 1 or 0; an entry whose slot is gone adds 0.
    for (const Ref<BaseSlot>& slot : floor.slots) n += slot && slot->isOccupied;
  }
  return n;
}

float BaseManager::UncollectedMoney() const {
  // Only reads the slots: nothing is taken, and fractions are kept, unlike in the collecting
  // methods.
  float sum = 0;
  for (const BaseFloor& floor : floors) {
    for (const Ref<BaseSlot>& slot : floor.slots) {
      if (slot) sum += slot->generatedMoney;
    }
  }
  return sum;
}

}  // namespace dz
