// DetectionHandler: a character's interaction probe. It holds what the character carries
// and whether that is a theft, forwards the probe's contacts with base slots to their
// slot triggers, and tells the player when the home base is being robbed.
//
// Invariant kept by every writer: HasPicked false means nothing is carried (no DeduzIzo,
// no source slot, no theft).
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/events.h"
#include "platform/core/fields.h"
#include "platform/core/transform.h"

namespace dz {

class BaseManager;
class BaseSlot;
class DeduzIzoController;
class CarryingCharacter;
class SlotThief;

class DetectionHandler : public Component {
 public:
  bool IsPlayer = false;
  Ref<BaseManager> baseManager;  // the character's home base
  Ref<Transform> PlayerHands;    // carry anchor: a picked DeduzIzo stands here as its child
  bool HasPicked = false;
  bool IsStealing = false;  // the carried DeduzIzo came from another base's slot
  Ref<DeduzIzoController> DeduzIzoPicked;
  Ref<BaseSlot> Slot_Picked;

  static constexpr const char* kStealNotice = " SOMEONE IS STEALING YOUR DEDUZIZO";
  static constexpr float kCarryingSpeed = 9;  // units/s while a DeduzIzo is in the hands
  static constexpr float kWalkingSpeed = 13;

  void Awake() override;

  void OnEnable() override;
  void OnDisable() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

  void Notify_Player();
  // Applies HasPicked to the player's carrying pose and walking speed, and holds the timed
  // ad break while carrying.
  void SetHoldingAnimation();
  // Takes a DeduzIzo into the hands (the slot has already let it go).
  void TakeFromSlot(DeduzIzoController& deduzIzo, BaseSlot& slot, bool stealing);
  // Forgets the carried DeduzIzo (it was placed, sold or put back).
  void ClearCarried();
  void OnGetHitWhileStealing();
  void PlaceStolenDeduzIzo_player();
  void OnGetHitWhileStealing_AI();

  // The character that shows the carried state (found on the probe's object); null when none.
  CarryingCharacter* Character() const;
  // A rival's probe: the rival it belongs to (on the probe's object or a parent); null for
  // the player's.
  SlotThief* aiPlayer() const;

  static void Fields(FieldList<DetectionHandler>& f);

 private:
  BaseSlot* SlotToPutBack() const;
  Event<>::Token stealAlert_;
  Ref<BaseManager> subscribedBase_;
  Ref<Component> character_;  // a component that is a CarryingCharacter
};

}  // namespace dz
