// SlotTrigger: the volume of a base slot that the interaction probes touch. It offers the
// player Place, Pick or Steal (and collects the player's own slot on entry), and lets a
// rival in its Steal state take the DeduzIzo.
#pragma once

#include "platform/core/component.h"
#include "platform/core/fields.h"

namespace dz {

class BaseManager;
class BaseSlot;
class DetectionHandler;
class SlotThief;

class ISlotTrigger {
 public:
  virtual ~ISlotTrigger() = default;
  // baseManager is always the probe's own home base.
  virtual void OnPlayerEnter(BaseManager* baseManager, DetectionHandler& detectionHandler) = 0;
  // A rival's probe, while the rival is out stealing.
  virtual void OnAIEnter(BaseManager* baseManager, DetectionHandler& detectionHandler,
                         SlotThief* aiPlayer) = 0;
  virtual void OnPlayerExit(BaseManager* baseManager, DetectionHandler& detectionHandler) = 0;
};

class SlotTrigger : public Component, public ISlotTrigger {
 public:
  Ref<BaseSlot> slot;  // the slot among its parents when unset

  static constexpr float kStealAlarmSeconds = 5;

  void Awake() override;
  void OnPlayerEnter(BaseManager* baseManager, DetectionHandler& detectionHandler) override;
  void OnAIEnter(BaseManager* baseManager, DetectionHandler& detectionHandler,
                 SlotThief* aiPlayer) override;
  void OnPlayerExit(BaseManager* baseManager, DetectionHandler& detectionHandler) override;

  static void Fields(FieldList<SlotTrigger>& f) { f("slot", &SlotTrigger::slot); }

 private:
  void OfferPlace(BaseSlot& target, DetectionHandler& carrier);
  void OfferTake(BaseSlot& target, DetectionHandler& carrier, bool stealing);
};

}  // namespace dz
