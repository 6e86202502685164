/*
 * Sends a free DeduzIzo to the player's base, either one supplied by the road spawner or a fresh
 * copy of a road template. Both ways end in Send, which reserves a slot before the walk starts, so
 * a refused one never sets off. The base and the spawner are looked up through GameManager on each
 * call, and nothing is kept between calls.
 */
#include "economy/reward_delivery.h"

#include "economy/base_manager.h"
#include "economy/deduzizo_controller.h"
#include "economy/deduzizo_spawner.h"
#include "economy/game_manager.h"
#include "hud/ui_handler.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/foundation/log.h"

namespace dz {
namespace {

struct Receiver {
  BaseManager* base = nullptr;
  DeduzIzoSpawner* spawner = nullptr;
};

Receiver FindReceiver() {
  Receiver r;
  const GameManager* hub = GameManager::instance.get();
  r.base = hub ? hub->PlayerBase.get() : nullptr;
  r.spawner = hub ? hub->roadSpawner.get() : nullptr;
  if (!r.base || !r.spawner) Log::Warning("Reward: no player base or road spawner; the reward waits");
  return r;
}

void Notify(const char* notice) {
  if (UI_Handler* hud = UI_Handler::Instance.get()) hud->Notify_NoSpaceLeft(notice);
}

// Compares displayName exactly and returns the first match. Empty references and templates without
// a controller or stats are passed over; null means the kind is not among the current templates.
const GameObject* RoadTemplate(const DeduzIzoSpawner& spawner, const std::string& kind) {
  for (const Ref<GameObject>& ref : spawner.currentPrefabs) {
    const GameObject* t = ref.get();
    const auto* c = t ? t->GetComponent<DeduzIzoController>() : nullptr;
    if (c && c->deduzIzoStats && c->deduzIzoStats->displayName == kind) return t;
  }
  return nullptr;
}

// Promises the DeduzIzo a slot and starts its walk to the collection point; a refusal puts
// it away again.
bool Send(const Receiver& r, GameObject* deduzIzo, Vec3 from) {
  DeduzIzoController* controller = deduzIzo ? deduzIzo->GetComponent<DeduzIzoController>() : nullptr;
  if (!controller) {
    if (deduzIzo) deduzIzo->SetActive(false);
    Notify(kNotOnTheRoadNotice);
    return false;
  }
  // Set before the reservation, so the controller already has its pool when a refusal calls
  // ReturnToPool.
  controller->pool = r.spawner->pool;
  if (!r.base->ReserveSlot(*controller)) {
    controller->ReturnToPool();
    Notify(kNoSlotNotice);
    return false;
  }
  // Moved only once the slot is reserved, and before OnBought, so that the walk begins at `from`.
  deduzIzo->transform().set_position(from);
  GameObject* point = r.base->CollectionPoint.get();
  controller->OnBought(point ? &point->transform() : nullptr);
  return true;
}

}  // namespace

bool SendRewardToPlayerBase(const std::string& kind, Vec3 from) {
  const Receiver r = FindReceiver();
  if (!r.base || !r.spawner) return false;
  return Send(r, r.spawner->GetDeduzIzoByID(kind), from);
}

// Reserves nothing: a slot seen free here can be gone by the time of the send, so Send still
// depends on ReserveSlot. The template is checked before the slot, so at most one notice is shown.
bool CanSendNewRewardToPlayerBase(const std::string& kind) {
  const Receiver r = FindReceiver();
  if (!r.base || !r.spawner) return false;
  if (!RoadTemplate(*r.spawner, kind) || !r.base->CollectionPoint) {
    Notify(kNotOnTheRoadNotice);
    return false;
  }
  if (!r.base->HasUnreservedSlot()) {
    Notify(kNoSlotNotice);
    return false;
  }
  return true;
}

bool SendNewRewardToPlayerBase(const std::string& kind) {
  const Receiver r = FindReceiver();
  if (!r.base || !r.spawner) return false;
  const GameObject* original = RoadTemplate(*r.spawner, kind);
  GameObject* point = r.base->CollectionPoint.get();
  if (!original || !point) {
    Log::Warning("Reward: no template on the road for " + kind);
    Notify(kNotOnTheRoadNotice);
    return false;
  }
  const Vec3 at = point->transform().position();
  GameObject* made = Instantiate(*original, at, Quat::identity());
  if (made) made->SetActive(true);
  return Send(r, made, at);
}

}  // namespace dz
