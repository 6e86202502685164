#include "economy/slot_trigger.h"

#include "analytics/jorv_analysis_manager.h"
#include "economy/base_manager.h"
#include "economy/base_slot.h"
#include "economy/deduzizo_controller.h"
#include "hud/ui_handler.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "economy/detection_handler.h"
#include "economy/slot_thief.h"

namespace dz {

DZ_REGISTER_COMPONENT(SlotTrigger);

void SlotTrigger::Awake() {
  if (!slot) slot = Ref<BaseSlot>(GetComponentInParent<BaseSlot>(true));
}

void SlotTrigger::OnPlayerEnter(BaseManager* baseManager, DetectionHandler& detectionHandler) {
  BaseSlot* target = slot.get();
  if (!target || !baseManager) return;
  // Whether the slot belongs to the probe's home base decides the rest: money is collected only
  // from an own slot, and before any offer is considered.
  const bool ownSlot = baseManager->CompareSlot(*target);
  if (ownSlot) target->CollectGeneratedMoney();
  const bool carrying = detectionHandler.HasPicked;
  const bool occupied = target->isOccupied;
  // Full hands at an empty own slot offer Place. Empty hands at an occupied slot offer Pick if it
  // is the player's own, otherwise Steal. Full hands at an occupied slot, or empty hands at an
  // empty one, offer nothing.
  if (carrying && !occupied) {
    if (ownSlot) OfferPlace(*target, detectionHandler);
  } else if (!carrying && occupied) {
    OfferTake(*target, detectionHandler, !ownSlot);
  }
}

void SlotTrigger::OfferPlace(BaseSlot& target, DetectionHandler& carrier) {
  UI_Handler* hud = UI_Handler::Instance.get();
  if (!hud) return;
  Ref<BaseSlot> into(&target);
  Ref<DetectionHandler> by(&carrier);
  hud->ToggleDeduzIzo_PlaceBtn(true, [into, by] {
    BaseSlot* s = into.get();
    DetectionHandler* c = by.get();
    // An arrival may have taken the slot since the offer: putting this one down there would
    // leave the newcomer standing in no slot (still saved, never earning).
    if (!s || !c || !c->HasPicked || s->isOccupied) return;
    if (DeduzIzoController* carried = c->DeduzIzoPicked.get(); carried && carried->GetDeduzIzoData())
      SendAnalyticsEvent("Deduzizo_" + carried->GetDeduzIzoData()->displayName + "_Placed");
    s->PlaceDeduzIzo(c->DeduzIzoPicked.get());
    s->ShowActionFeedback(HudAction::Placement);
    c->ClearCarried();
    c->SetHoldingAnimation();
    if (UI_Handler* h = UI_Handler::Instance.get()) h->ToggleDeduzIzo_PlaceBtn(false);
  });
}

// Pick from an own slot (the Sell button follows) or steal from a foreign one (the robbed
// base's alarm goes off).
void SlotTrigger::OfferTake(BaseSlot& target, DetectionHandler& carrier, bool stealing) {
  UI_Handler* hud = UI_Handler::Instance.get();
  if (!hud) return;
  Ref<BaseSlot> from(&target);
  Ref<DetectionHandler> by(&carrier);
  auto take = [from, by, stealing] {
    BaseSlot* s = from.get();
    DetectionHandler* c = by.get();
    if (!s || !c || c->HasPicked) return;
    DeduzIzoController* deduzIzo = s->GetAssignedDeduzIzo();
    if (!deduzIzo) return;
    c->TakeFromSlot(*deduzIzo, *s, stealing);
    s->PickDeduzIzo(*c, !stealing);
    UI_Handler* h = UI_Handler::Instance.get();
    if (!stealing) {
      if (h) h->ToggleDeduzIzo_PickBtn(false);
      return;
    }
    if (h) h->ToggleDeduzIzo_StealBtn(false);
    s->ShowActionFeedback(HudAction::Theft);
    if (BaseManager* robbed = s->BaseForSlot.get()) {
      robbed->TriggerStealEvent(&c->transform(), kStealAlarmSeconds);
    }
  };
  if (stealing) {
    hud->ToggleDeduzIzo_StealBtn(true, take);
  } else {
    hud->ToggleDeduzIzo_PickBtn(true, take);
  }
}

void SlotTrigger::OnAIEnter(BaseManager* baseManager, DetectionHandler& detectionHandler,
                            SlotThief* aiPlayer) {
  BaseSlot* target = slot.get();
  if (!target || detectionHandler.HasPicked) return;
  // The rival takes the first slot it touches that is its chosen one or occupied, in any
  // base but its own (walking out of its own base it would rob itself and sound its own
  // alarm). Its chosen slot emptied since the choice holds nothing to take: no empty-handed
  // carry home, no alarm for nothing.
  if (baseManager && target->BaseForSlot.get() == baseManager) return;
  DeduzIzoController* deduzIzo = target->GetAssignedDeduzIzo();
  if (!target->isOccupied || !deduzIzo) return;
  detectionHandler.TakeFromSlot(*deduzIzo, *target, true);
  target->PickDeduzIzo(detectionHandler, false);
  if (BaseManager* robbed = target->BaseForSlot.get()) {
    if (robbed->isPlayerBase) target->ShowActionFeedback(HudAction::TheftFromPlayer);
    robbed->TriggerStealEvent(&detectionHandler.transform(), kStealAlarmSeconds);
  }
  if (aiPlayer) aiPlayer->BeginCarryStolen();
}

void SlotTrigger::OnPlayerExit(BaseManager* /*baseManager*/,
                               DetectionHandler& /*detectionHandler*/) {
  UI_Handler* hud = UI_Handler::Instance.get();
  if (!hud) return;
  // All three are switched off without asking which was shown, since the slot's state may have
  // changed since entry.
  hud->ToggleDeduzIzo_PickBtn(false);
  hud->ToggleDeduzIzo_PlaceBtn(false);
  hud->ToggleDeduzIzo_StealBtn(false);
}

}  // namespace dz
