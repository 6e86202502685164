// BaseManager: a base (the player's or a rival's). Floors of slots earn money once a second;
// a collection point takes arriving DeduzIzos into the first free slot; the door locks the
// base for a while and the theft alarm calls its guards. The player's base saves what it
// holds and restores it at start; a rival's base fills itself with a few random DeduzIzos.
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
  Event<Transform*, float> OnSteal;  // the thief and the alarm's length, for the guards
  Event<> OnSteal_Player;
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

  // The bases enabled on active objects, in the order they were enabled: searches that run
  // every frame walk this instead of the scene.
  static const std::vector<BaseManager*>& Enabled() { return EnabledList(); }

  void Awake() override;
  void Start() override;
  void OnEnable() override { EnabledList().push_back(this); }
  void OnDisable() override;

  // Slot searches walk the floors in order and skip locked floors.
  BaseSlot* GetAvailableSlot() const;
  BaseSlot* GetAvailableOccupiedSlot() const;
  // The cheapest occupied slot (the name is historical: nothing random about it).
  BaseSlot* Random_GetAvailableOccupiedSlot() const;
  bool CompareSlot(const BaseSlot& slot) const;

  void PlaceDeduzIzo(DeduzIzoController& deduzIzo);
  // When full and allowed to: sells the cheapest DeduzIzo (half its price to the player) and
  // logs `logPrefix` followed by the base object's name.
  void MakeRoomIfFull(const std::string& logPrefix);
  void UnlockNextFloor();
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
  void UnlockNow();
  void StopLockBaseDoor();
  void SetBaseLock(bool locked);
  void ShowDoor(bool shown);
  static std::string CountdownText(int seconds);
  // The theft alarm: the guards, and on the player's base the player.
  void TriggerStealEvent(Transform* thief, float alertDuration);

  int SlotCount() const;
  int OccupiedSlotCount() const;
  float UncollectedMoney() const;

  static void Fields(FieldList<BaseManager>& f);

 private:
  static std::vector<BaseManager*>& EnabledList();
  DeduzIzoController* PrepareArrival(GameObject& deduzIzo);
};

}  // namespace dz
