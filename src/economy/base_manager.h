// BaseManager: a base (the player's or a rival's). Floors of slots earn money once a second;
// a collection point takes arriving DeduzIzos into the first free slot; the door locks the
// base for a while and the theft alarm calls its guards. The player's base saves what it
// holds and restores it at start; a rival's base fills itself with a few random DeduzIzos.
//
// Slots are promised before they are filled. Whoever sends a DeduzIzo here (a purchase, the
// restore, a rival's filling) first reserves a slot: ReserveSlot refuses when every free slot
// is already promised to a DeduzIzo on its way, so a full base turns a purchase down before
// the money is taken. The arrival consumes the reservation (PlaceDeduzIzo); a DeduzIzo that
// will not arrive after all (back to the pool, sold) releases it (ReleaseSlot, which the
// DeduzIzo's own return to the pool calls). The player's purchases are in the saved base
// from the moment they are paid for (PayForPurchase); when the game quits, goes to the
// background or leaves the scene, the player's base settles those still on their way, and
// a start that finds some in the save places or pays back each (base_arrivals.cpp).
#pragma once

#include <string>
#include <vector>

#include "economy/base_floor.h"
#include "platform/core/component.h"
#include "platform/core/events.h"
#include "platform/core/fields.h"
#include "platform/content/json_enum.h"
#include "platform/core/routines.h"
#include "platform/ui/world_text.h"

namespace dz {

class BaseLockTrigger;
class BaseSlot;
class DeduzIzoBaseInventory;
class DeduzIzoController;
class DeduzIzoSpawner;
struct DeduzIzoData;

enum class BaseID { PlayerBase = 0, AIBase = 1 };
DZ_JSON_ENUM(BaseID, {{BaseID::PlayerBase, "PlayerBase"}, {BaseID::AIBase, "AIBase"}})

class BaseManager : public Component {
 public:
  bool ReplaceExistingDeduzIzos = false;  // a full base sells its cheapest to make room
  bool AutoGenerateBoughtDeduzIzos = false;
  BaseID baseID = BaseID::PlayerBase;
  std::string baseName = "PlayerBase";
  Ref<WorldText> BaseNameText;
  bool isLocked = false;  // the door
  Ref<Transform> playerSpawnPoint;
  bool isPlayerBase = true;
  Ref<GameObject> CollectionPoint;
  float BaseCloseTime = 60;  // seconds the door stays locked
  Ref<GameObject> Base_Door;
  Ref<WorldText> BaseCountDownText;
  Ref<BaseLockTrigger> _BaseLockTrigger;
  std::vector<BaseFloor> floors;  // index 0 is the ground floor
  int currentUnlockedFloor = 0;
  Ref<GameObject> _FloorUnlockStand;  // shown while a floor is locked (FloorUnlockStand)
  Event<Transform*, float> OnSteal;  // the thief and the alarm's length, for the guards
  Event<> OnSteal_Player;
  // A sale in a rival's base pays the rival: its wallet listens here (the player's base
  // pays the player's cash instead, see CreditOwner).
  Event<int> OnOwnerCredited;
  Ref<dz::DeduzIzoSpawner> DeduzIzoSpawner;  // the scene's when unset
  Ref<dz::DeduzIzoBaseInventory> DeduzIzoBaseInventory;  // the scene's when unset
  RoutineHandle _countdownCo;
  int _remaining = 0;

  static constexpr const char* kLockLabel = "LOCK: 1 MIN";
  static constexpr float kMoneyTickSeconds = 1;
  static constexpr float kGenerateDelaySeconds = 2;
  static constexpr float kRestoreDelaySeconds = 1.5f;
  static constexpr int kGeneratedMin = 3;  // a rival's base starts with 3 to 5 DeduzIzos
  static constexpr int kGeneratedMax = 5;
  static constexpr const char* kCannotSaveNotice = "YOUR GAME CANNOT BE SAVED";
  // The player's base keeps its floors open from run to run: its saved DeduzIzos need them.
  static constexpr const char* kUnlockedFloorKey = "PlayerBaseUnlockedFloor";

  void Awake() override;
  void Start() override;
  // Leaving the scene (a table game's end, the menu) disables the base too.
  void OnDisable() override {
    StopLockBaseDoor();
    SettleIncoming();
  }
  void OnApplicationQuit() override { SettleIncoming(); }
  void OnApplicationPause(bool paused) override {
    if (paused) SettleIncoming();
  }

  // Slot searches walk the floors in order and skip locked floors.
  BaseSlot* GetAvailableSlot() const;
  BaseSlot* GetAvailableOccupiedSlot() const;
  // The cheapest occupied slot (the name is historical: nothing random about it).
  BaseSlot* Random_GetAvailableOccupiedSlot() const;
  bool CompareSlot(const BaseSlot& slot) const;

  // Reservations (base_arrivals.cpp), for every buyer, rivals included: call ReserveSlot
  // before taking the money (false: full, counting those on their way; true again for a
  // DeduzIzo that holds one here already); the arrival consumes it; ReleaseSlot when the
  // DeduzIzo will not arrive (its ReturnToPool and ResetForPool call it). `paidByPlayer` is
  // the player's cash paid for it, given back should it never find a slot; 0 otherwise.
  bool ReserveSlot(DeduzIzoController& deduzIzo, int paidByPlayer = 0);
  void ReleaseSlot(DeduzIzoController& deduzIzo);
  bool HasReservation(const DeduzIzoController& deduzIzo) const;
  int ReservedSlotCount() const;
  // A free slot that no DeduzIzo on its way has been promised.
  bool HasUnreservedSlot() const;
  // A slot for this DeduzIzo now: its own reserved one, or an unreserved one.
  bool HasRoomFor(const DeduzIzoController& deduzIzo) const;
  // The player's base only: every purchase still on its way is placed at once (and so
  // saved), or, with no slot it can be saved in, paid back and returned to the pool.
  void SettleIncoming();
  // The player pays for this DeduzIzo: the purchase goes into the saved base, the price
  // out of the cash, and both are stored now. When either cannot be stored, nothing changes
  // and the player is told (false): cash and base never disagree. Without a saved base
  // (another base, a scene without one) the price is just taken.
  bool PayForPurchase(const DeduzIzoController& deduzIzo, int price);

  // Puts an arriving DeduzIzo into the first free slot and consumes its reservation.
  void PlaceDeduzIzo(DeduzIzoController& deduzIzo);
  // When no unreserved slot is left and allowed to: sells the cheapest DeduzIzo (half its
  // price to the base's owner) and logs `logPrefix` followed by the base object's name.
  void MakeRoomIfFull(const std::string& logPrefix);
  // Money a sale in this base earns goes to its owner: the player's cash for the player's
  // base, the rival's wallet (through OnOwnerCredited) for any other.
  void CreditOwner(int amount);
  // Opens the next floor (on the player's base, for good: a later start opens it again
  // before the restore); nothing when every floor is open.
  void UnlockNextFloor();
  bool HasLockedFloor() const;
  void SavePlacedDeduzIzoID(const DeduzIzoData& data);
  void RemovePlacedDeduzIzoID(const DeduzIzoData& data);
  int Get_GeneratedMoney_AI();

  Routine GenerateDeduzIzos();
  Routine GenerateSaveedDeduzIzos();
  Routine SlotsMoneyUpdate();
  void Update_Cash_Slots();

  // The door (base_door.cpp).
  void LockBaseDoor();
  Routine DoorCountdown();
  void UpdateCountdownText(int seconds);
  // The lock on the player's HUD, for the player's base only: the countdown while
  // `secondsLeft` > 0, open otherwise.
  void ShowLockOnHud(int secondsLeft, int lockSeconds) const;
  void UnlockNow();
  void StopLockBaseDoor();
  void ShowDoor(bool shown);
  static std::string CountdownText(int seconds);
  // The theft alarm: the guards, and on the player's base the player.
  void TriggerStealEvent(Transform* thief, float alertDuration);

  int SlotCount() const;
  int OccupiedSlotCount() const;
  float UncollectedMoney() const;

  static void Fields(FieldList<BaseManager>& f);

 private:
  struct Reservation {
    Ref<DeduzIzoController> deduzIzo;
    int paidByPlayer = 0;
  };
  // Sends a DeduzIzo from the spawner on its way here, if a slot can be reserved for it;
  // otherwise back to the pool. Null when it was not sent.
  DeduzIzoController* PrepareArrival(GameObject& deduzIzo, int paidByPlayer = 0);
  // At start: the purchases a previous run paid for that never arrived walk home again, or
  // are paid back when there is no slot for them (or their kind is not on the road).
  void RestoreIncoming();
  // Gives a recorded purchase's price back once the save has forgotten it.
  void PayBack(const std::string& id, int paid);
  int PaidFor(const DeduzIzoController& deduzIzo) const;
  // Opens the floor after currentUnlockedFloor; false when there is none.
  bool OpenNextFloor();
  void ShowFloorUnlockStand();

  std::vector<Reservation> reservations_;  // a destroyed DeduzIzo's entry counts no more
  bool isPlacingPurchase_ = false;  // the placement under way is a recorded purchase's
};

}  // namespace dz
