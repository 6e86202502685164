/*
 * Keeps one slot of a base: the DeduzIzo standing in it and the money it has earned.
 * AssignDeduzIzo and PlaceDeduzIzo fill the slot and report to the base for saving. PickDeduzIzo
 * empties it, moves the DeduzIzo to the carrier's hands and can offer a sale, which comes back
 * through SellDeduzIzo. The base's tick adds money in UpdateGeneratedMoney, and the two collecting
 * methods take it out. Occupy and Empty change the three occupancy fields together; change them
 * nowhere else, or the flag, the reference and the data stop agreeing.
 */
#include "economy/base_slot.h"

#include "analytics/jorv_analysis_manager.h"
#include "economy/base_manager.h"
#include "economy/deduzizo_controller.h"
#include "economy/game_manager.h"
#include "economy/money_format.h"
#include "economy/whole_money.h"
#include "hud/sound_manager.h"
#include "hud/ui_handler.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/foundation/log.h"
#include "platform/physics/colliders.h"
#include "economy/detection_handler.h"

namespace dz {

DZ_REGISTER_COMPONENT(BaseSlot);

namespace {

void HideSellButton() {
  if (UI_Handler* hud = UI_Handler::Instance.get()) hud->ToggleDeduzIzo_SellBtn(false);
}

}  // namespace

void BaseSlot::OnTriggerEnter(Collider& other) { Log::Message(other.gameObject().name()); }

// Both are tested because the reference can go empty while the flag is still set.
bool BaseSlot::HoldsDeduzIzo() const { return isOccupied && assignedDeduzIzo; }

DeduzIzoController* BaseSlot::GetAssignedDeduzIzo() const {
  return isOccupied ? assignedDeduzIzo.get() : nullptr;
}

void BaseSlot::Occupy(DeduzIzoController& deduzIzo) {
  assignedDeduzIzo = Ref<DeduzIzoController>(&deduzIzo);
  AssignedDeduzIzoData = deduzIzo.deduzIzoStats;
  isOccupied = true;
}

void BaseSlot::Empty() {
  assignedDeduzIzo.reset();
  AssignedDeduzIzoData = nullptr;
  isOccupied = false;
}

void BaseSlot::StandAtPlacementPoint(DeduzIzoController& deduzIzo) {
  Transform* point = PlacementPoint.get();
  // A slot without a placement point uses its own position and rotation.
  if (!point) point = &transform();
  deduzIzo.transform().SetPositionAndRotation(point->position(), point->rotation());
  deduzIzo.transform().SetParent(point, true);
}

void BaseSlot::CelebratePlacement() {
  SetShown(Confetti, true);
  Invoke("ConfettiOff", kConfettiSeconds, [this] { ConfettiOff(); });
}

void BaseSlot::ShowActionFeedback(HudAction action) {
  constexpr Vec3 kRise{0, 0.8f, 0};  // m: the puff rises from the DeduzIzo's middle
  const Transform* point = PlacementPoint.get();
  if (!point) point = &transform();
  if (UI_Handler* hud = UI_Handler::Instance.get())
    hud->PlayActionFeedback(action, point->position() + kRise);
}

void BaseSlot::AssignDeduzIzo(DeduzIzoController* deduzIzo) {
  if (!deduzIzo) return;
  Occupy(*deduzIzo);
  StandAtPlacementPoint(*deduzIzo);
  if (BaseManager* base = BaseForSlot.get(); base && deduzIzo->deduzIzoStats) {
    base->SavePlacedDeduzIzoID(*deduzIzo->deduzIzoStats);
  }
  CelebratePlacement();
}

// Does what AssignDeduzIzo does and also hides the sell button, which PickDeduzIzo may have shown
// while the DeduzIzo was carried.
void BaseSlot::PlaceDeduzIzo(DeduzIzoController* deduzIzo) {
  if (!deduzIzo) return;
  Occupy(*deduzIzo);
  if (BaseManager* base = BaseForSlot.get(); base && deduzIzo->deduzIzoStats) {
    base->SavePlacedDeduzIzoID(*deduzIzo->deduzIzoStats);
  }
  StandAtPlacementPoint(*deduzIzo);
  HideSellButton();
  CelebratePlacement();
}

void BaseSlot::PickDeduzIzo(DetectionHandler& detectionHandler, bool IsableTOsale) {
  DeduzIzoController* deduzIzo = GetAssignedDeduzIzo();
  if (!deduzIzo) return;
  // Empty leaves generatedMoney alone, so what the DeduzIzo earned before it was picked up can
  // still be collected. The local pointer keeps hold of the DeduzIzo for the steps below.
  Empty();
  deduzIzo->OnPickedUp();
  if (Transform* hands = detectionHandler.PlayerHands.get()) {
    deduzIzo->transform().SetPositionAndRotation(hands->position(), hands->rotation());
    deduzIzo->transform().SetParent(hands, true);
  }
  BaseManager* base = BaseForSlot.get();
  if (base && base->isPlayerBase && deduzIzo->deduzIzoStats) {
    base->RemovePlacedDeduzIzoID(*deduzIzo->deduzIzoStats);
  }
  if (!IsableTOsale) return;
  UI_Handler* hud = UI_Handler::Instance.get();
  if (!hud) return;
  // The button may be pressed much later, so the callback keeps references instead of raw pointers
  // and checks them when it runs. Without the slot or the DeduzIzo it does nothing; without the
  // carrier the sale still goes through, and only the hands and the animation are skipped.
  Ref<BaseSlot> self(this);
  Ref<DeduzIzoController> sold(deduzIzo);
  Ref<DetectionHandler> carrier(&detectionHandler);
  hud->ToggleDeduzIzo_SellBtn(true, [self, sold, carrier] {
    BaseSlot* slot = self.get();
    if (!slot || !sold) return;
    const Vec3 soldAt = sold->transform().position();  // in the hands, before it goes
    slot->SellDeduzIzo(sold.get());
    if (UI_Handler* h = UI_Handler::Instance.get()) h->PlayActionFeedback(HudAction::Sale, soldAt);
    if (DetectionHandler* c = carrier.get()) {
      c->ClearCarried();
      c->SetHoldingAnimation();
    }
    if (GameManager* hub = GameManager::instance.get()) {
      hub->AddSold();
      SendAnalyticsEvent(fmt::format("Deduzizo_{0}_Sold", hub->DeduzIzoSoldCount));
    }
  });
}

void BaseSlot::SellDeduzIzo(DeduzIzoController* deduzIzo) {
  if (!deduzIzo) return;
  if (deduzIzo->deduzIzoStats) {
    // Integer division rounds down: a price of 25 pays 12. A DeduzIzo without stats pays nobody
    // but still goes back to the pool.
    const int halfPrice = deduzIzo->deduzIzoStats->deduzIzoPrice / 2;
    if (BaseManager* base = BaseForSlot.get()) {
      base->CreditOwner(halfPrice);  // a make-room sale in a rival's base pays the rival
    } else if (GameManager* hub = GameManager::instance.get()) {
      hub->UpdatePlayerCash(halfPrice);
    }
  }
  // Taken off the slot or the carrier's hands first, so that it does not enter the pool as their
  // child.
  deduzIzo->transform().SetParent(nullptr, true);
  deduzIzo->ResetForPool();
  deduzIzo->ReturnToPool();
  HideSellButton();
  generatedMoney = 0;
  // A carried DeduzIzo is sold through the slot it came from; another DeduzIzo may have
  // arrived there since, and it stays.
  if (!isOccupied || assignedDeduzIzo.get() == deduzIzo) Empty();
}

void BaseSlot::CollectGeneratedMoney() {
  if (generatedMoney == 0) return;
  if (GameManager* hub = GameManager::instance.get()) {
    hub->UpdatePlayerCash(WholeMoney(generatedMoney));
    if (Sound_Manager* sound = Sound_Manager::instance.get()) sound->PlaySFX(sound->CollectSFX);
  }
  generatedMoney = 0;
  SetShown(CollectParticle, true);
  Invoke("CollectOff", kCollectParticleSeconds, [this] { CollectOff(); });
}

int BaseSlot::CollectGeneratedMoney_AI() {
  // Read before the reset, and only whole units are paid: 12.7 gives 12, and the remaining 0.7 is
  // dropped with the reset.
  const int money = WholeMoney(generatedMoney);
  generatedMoney = 0;
  return money;
}

void BaseSlot::WriteMoneyLabel(float money, std::string& out) {
  // Writing into the label's own string reuses its storage, which matters for a text rewritten
  // every second on each earning slot.
  out.assign("<color=white>Collect</color>\n<color=green>");
  out += FormatMoney(money);  // short enough to need no storage of its own
  out += "</color>";
}

// Called once a second by the base, so moneyGeneratedPerSecond is added whole: at 5 a second,
// three calls give 15. The money grows even without a label. An empty slot only hides its label
// and keeps the amount it had.
void BaseSlot::UpdateGeneratedMoney() {
  WorldText* label = GeneratedMoney_Txt.get();
  if (isOccupied && assignedDeduzIzo && AssignedDeduzIzoData) {
    generatedMoney += static_cast<float>(AssignedDeduzIzoData->moneyGeneratedPerSecond);
    if (label) {
      label->gameObject().SetActive(true);
      WriteMoneyLabel(generatedMoney, label->text);
    }
  } else if (label) {
    label->gameObject().SetActive(false);
  }
}

}  // namespace dz
