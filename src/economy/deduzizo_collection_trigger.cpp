/*
 * Settles a DeduzIzo in the base when it reaches the arrival point, whether it walks in by itself
 * or is carried in as stolen. Both ways check HasRoomFor before PlaceDeduzIzo, and a false result
 * means nothing was placed. The carrier's own hold on the DeduzIzo is ended only afterwards, in
 * OnTriggerEnter.
 */
#include "economy/deduzizo_collection_trigger.h"

#include "economy/base_manager.h"
#include "economy/deduzizo_controller.h"
#include "hud/ui_handler.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/physics/colliders.h"
#include "economy/detection_handler.h"

namespace dz {

DZ_REGISTER_COMPONENT(DeduzIzoCollectionTrigger);

void DeduzIzoCollectionTrigger::Awake() {
  if (!baseManager) baseManager = Ref<BaseManager>(GetComponentInParent<BaseManager>(true));
}

bool DeduzIzoCollectionTrigger::TryPlaceDeduzIzo(DeduzIzoController& deduzIzo) {
  BaseManager* base = baseManager.get();
  if (!base) return false;
  if (!base->HasRoomFor(deduzIzo)) {
    // The player's HUD tells, whichever base this is.
    if (UI_Handler* hud = UI_Handler::Instance.get()) hud->Notify_NoSpaceLeft(kNoSpaceNotice);
    return false;
  }
  base->PlaceDeduzIzo(deduzIzo);
  return true;
}

bool DeduzIzoCollectionTrigger::TryPlaceDeduzIzo_AIOnly(DeduzIzoController& deduzIzo) {
  BaseManager* base = baseManager.get();
  if (!base || !base->HasRoomFor(deduzIzo)) return false;
  base->PlaceDeduzIzo(deduzIzo);
  return true;
}

void DeduzIzoCollectionTrigger::OnTriggerEnter(Collider& other) {
  DetectionHandler* carrier = other.gameObject().GetComponent<DetectionHandler>();
  BaseManager* base = baseManager.get();
  // Without the IsStealing test, a player entering the base empty-handed would fall into the
  // failure branch below.
  if (!carrier || !base || carrier->baseManager.get() != base || !carrier->IsStealing) return;
  DeduzIzoController* stolen = carrier->DeduzIzoPicked.get();
  if (carrier->IsPlayer) {
    if (stolen && TryPlaceDeduzIzo_PlayerOnly(*stolen)) {
      carrier->PlaceStolenDeduzIzo_player();
    } else {
      // A full base, or a stolen DeduzIzo that no longer exists, ends the player's theft as a hit
      // would.
      carrier->OnGetHitWhileStealing();
    }
  } else if (stolen && TryPlaceDeduzIzo_AIOnly(*stolen)) {
    // With no room a rival's carried state is left untouched.
    carrier->ClearCarried();
  }
}

}  // namespace dz
