// BaseSlot: one place in a base for one DeduzIzo. Once a second an occupied slot on an
// unlocked floor adds its DeduzIzo's income to the slot's own uncollected money, which stays
// in the slot when the DeduzIzo leaves, until it is collected or a sale goes through the slot.
#pragma once

#include "economy/deduzizo_data.h"
#include "hud/hud_action.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/game_object.h"
#include "platform/ui/world_text.h"

namespace dz {

class BaseManager;
class DeduzIzoController;
class DetectionHandler;

class BaseSlot : public Component {
 public:
  Ref<BaseManager> BaseForSlot;  // set by the base at its creation
  bool isOccupied = false;
  Ref<DeduzIzoController> assignedDeduzIzo;
  DeduzIzoDataRef AssignedDeduzIzoData;
  Ref<Transform> PlacementPoint;  // where the DeduzIzo stands, as its child
  Ref<WorldText> GeneratedMoney_Txt;
  float generatedMoney = 0;  // uncollected; no upper bound
  Ref<GameObject> Confetti;
  Ref<GameObject> CollectParticle;

  static constexpr float kConfettiSeconds = 2;
  static constexpr float kCollectParticleSeconds = 1;

  void OnTriggerEnter(Collider& other) override;

  // An arriving DeduzIzo (bought or restored) takes the slot.
  void AssignDeduzIzo(DeduzIzoController* deduzIzo);
  // A carried DeduzIzo put down here; its state is left as it is.
  void PlaceDeduzIzo(DeduzIzoController* deduzIzo);
  // The HUD's sound and puff for `action` done at this slot (where its DeduzIzo stands).
  void ShowActionFeedback(HudAction action);
  // Hands the DeduzIzo to the carrier; the slot's money stays. With IsableTOsale the Sell
  // button is offered for it.
  void PickDeduzIzo(DetectionHandler& detectionHandler, bool IsableTOsale);
  // Half the price to the player's cash, the DeduzIzo back to its pool, the slot emptied
  // and its money lost.
  void SellDeduzIzo(DeduzIzoController* deduzIzo);
  DeduzIzoController* GetAssignedDeduzIzo() const;
  bool HoldsDeduzIzo() const;

  void CollectGeneratedMoney();
  int CollectGeneratedMoney_AI();
  // One money tick.
  void UpdateGeneratedMoney();
  // The collect label for `money` into `out`, reusing its storage: every occupied slot
  // relabels every second.
  static void WriteMoneyLabel(float money, std::string& out);

  void ConfettiOff() { SetShown(Confetti, false); }
  void CollectOff() { SetShown(CollectParticle, false); }

  static void Fields(FieldList<BaseSlot>& f) {
    f("PlacementPoint", &BaseSlot::PlacementPoint)("GeneratedMoney_Txt",
                                                   &BaseSlot::GeneratedMoney_Txt)(
        "generatedMoney", &BaseSlot::generatedMoney)("Confetti", &BaseSlot::Confetti)(
        "CollectParticle", &BaseSlot::CollectParticle);
  }

 private:
  static void SetShown(const Ref<GameObject>& object, bool shown) {
    if (auto* o = object.get()) o->SetActive(shown);
  }
  void Occupy(DeduzIzoController& deduzIzo);
  void Empty();
  void StandAtPlacementPoint(DeduzIzoController& deduzIzo);
  void CelebratePlacement();
};

}  // namespace dz
