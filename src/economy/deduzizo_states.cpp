/*
 * Gives each state its behaviour on entry and on contact with triggers. Roaming heads for the
 * road's end and offers itself to the player on the way; Bought heads for its target and turns
 * into Placed at a trigger handler. The states work through the controller, which owns the
 * movement, the purchase offer and the return to the pool.
 */
#include "economy/deduzizo_states.h"

#include "economy/base_manager.h"
#include "economy/deduzizo_collection_trigger.h"
#include "economy/deduzizo_controller.h"
#include "economy/game_manager.h"
#include "platform/core/game_object.h"
#include "platform/physics/colliders.h"
#include "platform/foundation/log.h"
#include "platform/storage/prefs.h"
#include "economy/detection_handler.h"

namespace dz {

namespace {

// Picked switches the agent off, so a state that walks switches it on before MoveTo.
void EnableAgent(DeduzIzoController& deduzIzo) {
  if (NavMeshAgent* agent = deduzIzo.agent.get()) agent->set_enabled(true);
}

}  // namespace

void DeduzIzoSpawningState::Enter() { deduzIzo->ChangeState<DeduzIzoRoamingState>(); }

DeduzIzoRoamingState::DeduzIzoRoamingState(DeduzIzoController& controller)
    : DeduzIzoBaseState(controller), outline(controller.OutlinableMesh) {
  // Each walk starts with the outline dark, whatever the object's previous use left behind.
  if (Outline* o = outline.get()) o->set_enabled(false);
}

void DeduzIzoRoamingState::Enter() {
  EnableAgent(*deduzIzo);
  if (Transform* end = deduzIzo->endPoint.get()) deduzIzo->MoveTo(end->position());
}

void DeduzIzoRoamingState::OnTriggerEnter(Collider& other) {
  GameObject& go = other.gameObject();
  if (go.tag() == "Player") {
    if (Outline* o = outline.get()) {
      // The stored balance, read directly: the outline tells at a glance what is affordable.
      const int cash = Prefs::GetInt(GameManager::kPlayerCashKey, 0);
      const int price = deduzIzo->deduzIzoStats ? deduzIzo->deduzIzoStats->deduzIzoPrice : 0;
      // Exactly enough counts as affordable: at a price of 100, cash of 100 gives kCanAfford and
      // 99 gives kCannotAfford.
      o->OutlineColor = cash < price ? DeduzIzoController::kCannotAfford
                                     : DeduzIzoController::kCanAfford;
      o->set_enabled(true);
    }
  }
  if (go.tag() == "EndTrigger") {
    Log::Message(deduzIzo->name() + " reached the road's end: back to the pool");
    deduzIzo->ReturnToPool();
    return;
  }
  // The outline goes by the tag, the offer by this component, so the player's object passes
  // through both checks.
  DetectionHandler* probe = go.GetComponent<DetectionHandler>();
  if (!probe || !probe->IsPlayer) return;
  deduzIzo->OfferPurchase(probe->baseManager.get());
}

void DeduzIzoRoamingState::OnTriggerExit(Collider& other) {
  if (other.gameObject().tag() != "Player") return;
  if (Outline* o = outline.get()) o->set_enabled(false);
  deduzIzo->WithdrawPurchaseOffer();
}

void DeduzIzoBoughtState::Enter() {
  EnableAgent(*deduzIzo);
  if (Transform* target = targetBase.get()) deduzIzo->MoveTo(target->position());
}

void DeduzIzoBoughtState::OnTriggerEnter(Collider& other) {
  GameObject& go = other.gameObject();
  // Other contacts are ignored, the road's EndTrigger tag included: a bought DeduzIzo is not sent
  // back to the pool by it.
  if (!go.GetComponent<ITriggerHandler>()) return;
  DeduzIzoController& self = *deduzIzo;  // this state is replaced by the next line
  // Placed comes before OnTriggered, so a state set by the handler is not overwritten.
  self.ChangeState<DeduzIzoPlacedState>();
  if (auto* collection = go.GetComponent<DeduzIzoCollectionTrigger>()) collection->OnTriggered(self);
}

void DeduzIzoPickedState::Enter() {
  deduzIzo->StopMovement();
  if (NavMeshAgent* agent = deduzIzo->agent.get()) agent->set_enabled(false);
}

void DeduzIzoPlacedState::Enter() { deduzIzo->StopMovement(); }

}  // namespace dz
