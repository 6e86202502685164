#include "economy/detection_handler.h"

#include "ads/ads_manager.h"
#include "analytics/jorv_analysis_manager.h"
#include "economy/base_manager.h"
#include "economy/base_slot.h"
#include "economy/carrying_character.h"
#include "economy/deduzizo_controller.h"
#include "economy/game_manager.h"
#include "economy/slot_thief.h"
#include "economy/slot_trigger.h"
#include "hud/ui_handler.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/foundation/log.h"
#include "platform/physics/colliders.h"

namespace dz {

DZ_REGISTER_COMPONENT(DetectionHandler);

void DetectionHandler::Fields(FieldList<DetectionHandler>& f) {
  f("IsPlayer", &DetectionHandler::IsPlayer)("baseManager", &DetectionHandler::baseManager)(
      "PlayerHands", &DetectionHandler::PlayerHands);
}

void DetectionHandler::Awake() {
  character_ = Ref<Component>(dynamic_cast<Component*>(GetComponent<CarryingCharacter>()));
}

SlotThief* DetectionHandler::aiPlayer() const { return GetComponentInParent<SlotThief>(true); }

void DetectionHandler::OnEnable() {
  if (!IsPlayer) return;
  if (BaseManager* home = baseManager.get()) {
    stealAlert_ = home->OnSteal_Player.Add([this] { Notify_Player(); });
    subscribedBase_ = baseManager;
  }
}

void DetectionHandler::OnDisable() {
  if (BaseManager* home = subscribedBase_.get()) home->OnSteal_Player.Remove(stealAlert_);
  subscribedBase_.reset();
  stealAlert_ = {};
}

void DetectionHandler::OnTriggerEnter(Collider& other) {
  auto* slotTrigger = other.gameObject().GetComponent<ISlotTrigger>();
  if (!slotTrigger) return;
  if (IsPlayer) {
    slotTrigger->OnPlayerEnter(baseManager.get(), *this);
  } else if (SlotThief* rival = aiPlayer(); rival && rival->IsOutStealing()) {
    slotTrigger->OnAIEnter(baseManager.get(), *this, rival);
  }
}

void DetectionHandler::OnTriggerExit(Collider& other) {
  auto* slotTrigger = other.gameObject().GetComponent<ISlotTrigger>();
  if (slotTrigger && IsPlayer) slotTrigger->OnPlayerExit(baseManager.get(), *this);
}

CarryingCharacter* DetectionHandler::Character() const {
  return dynamic_cast<CarryingCharacter*>(character_.get());
}

void DetectionHandler::Notify_Player() {
  if (UI_Handler* hud = UI_Handler::Instance.get()) hud->Notify_NoSpaceLeft(kStealNotice);
}

void DetectionHandler::SetHoldingAnimation() {
  if (!IsPlayer) return;
  Log::Message(HasPicked ? "Picked" : "Not Picked Up");
  // The timed ad break holds while a DeduzIzo is carried.
  if (AdsManager* ads = AdsManager::instance.get()) ads->PauseAdBreakAds = HasPicked;
  if (CarryingCharacter* character = Character()) {
    character->SetHoldingAnimation(HasPicked);
    character->SetWalkingSpeed(HasPicked ? kCarryingSpeed : kWalkingSpeed);
  }
}

void DetectionHandler::TakeFromSlot(DeduzIzoController& deduzIzo, BaseSlot& slot, bool stealing) {
  DeduzIzoPicked = Ref<DeduzIzoController>(&deduzIzo);
  Slot_Picked = Ref<BaseSlot>(&slot);
  HasPicked = true;
  IsStealing = stealing;
  SetHoldingAnimation();
}

void DetectionHandler::ClearCarried() {
  HasPicked = false;
  IsStealing = false;
  DeduzIzoPicked.reset();
  Slot_Picked.reset();
}

// The slot it came from, or, when an arrival has taken that one since, the robbed base's
// first free slot; none when the robbed base is full (counting the slots promised to
// purchases on their way).
BaseSlot* DetectionHandler::SlotToPutBack() const {
  BaseSlot* source = Slot_Picked.get();
  if (!source) return nullptr;
  BaseManager* robbed = source->BaseForSlot.get();
  // Every free slot promised to a DeduzIzo on its way: putting this one down would leave
  // the newcomer without a slot.
  if (robbed && !robbed->HasUnreservedSlot()) return nullptr;
  if (!source->isOccupied) return source;
  return robbed ? robbed->GetAvailableSlot() : nullptr;
}

void DetectionHandler::OnGetHitWhileStealing() {
  if (!IsStealing) return;
  BaseSlot* slot = SlotToPutBack();
  if (Slot_Picked && !slot) return;  // nowhere to put it: it stays in the hands
  if (slot) slot->PlaceDeduzIzo(DeduzIzoPicked.get());
  ClearCarried();
  SetHoldingAnimation();
}

void DetectionHandler::PlaceStolenDeduzIzo_player() {
  ClearCarried();
  SetHoldingAnimation();
  if (GameManager* hub = GameManager::instance.get()) {
    hub->AddStolen();
    SendAnalyticsEvent(fmt::format("Deduzizo_{0}_Steal", hub->DeduzIzoStolenCount));
  }
}

void DetectionHandler::OnGetHitWhileStealing_AI() {
  if (!IsStealing) return;
  BaseSlot* slot = SlotToPutBack();
  DeduzIzoController* carried = DeduzIzoPicked.get();
  if (carried && Slot_Picked && !slot) return;  // nowhere to put it: it stays in the hands
  if (slot && carried) slot->PlaceDeduzIzo(carried);
  ClearCarried();
}

}  // namespace dz
