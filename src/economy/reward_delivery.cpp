#include "economy/reward_delivery.h"

#include "economy/base_manager.h"
#include "economy/deduzizo_controller.h"
#include "economy/deduzizo_spawner.h"
#include "economy/deduzizo_states.h"
#include "economy/game_manager.h"
#include "platform/core/game_object.h"
#include "platform/foundation/log.h"

namespace dz {

bool SendRewardToPlayerBase(const std::string& kind, Vec3 from) {
  GameManager* hub = GameManager::instance.get();
  BaseManager* base = hub ? hub->PlayerBase.get() : nullptr;
  DeduzIzoSpawner* spawner = hub ? hub->roadSpawner.get() : nullptr;
  if (!base || !spawner) {
    Log::Warning("Reward: no player base or road spawner; the reward waits");
    return false;
  }
  GameObject* deduzIzo = spawner->GetDeduzIzoByID(kind);
  DeduzIzoController* controller = deduzIzo ? deduzIzo->GetComponent<DeduzIzoController>() : nullptr;
  if (!controller) {
    if (deduzIzo) deduzIzo->SetActive(false);
    hub->Notify_NoSpaceLeft(kNotOnTheRoadNotice);
    return false;
  }
  controller->pool = spawner->pool;
  if (!base->ReserveSlot(*controller)) {
    controller->ReturnToPool();
    hub->Notify_NoSpaceLeft(kNoSlotNotice);
    return false;
  }
  deduzIzo->transform().set_position(from);
  GameObject* point = base->CollectionPoint.get();
  controller->OnBought(point ? &point->transform() : nullptr);
  return true;
}

}  // namespace dz
