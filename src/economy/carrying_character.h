// CarryingCharacter: what an interaction probe needs of the character that holds it. The
// carried state lives with the economy (slots, triggers and DeduzIzo states change it); the
// character only shows it, through its pose and walking speed.
#pragma once

namespace dz {

class CarryingCharacter {
 public:
  virtual ~CarryingCharacter() = default;
  virtual void SetHoldingAnimation(bool isHolding) = 0;
  virtual void SetWalkingSpeed(float unitsPerSecond) = 0;
};

}  // namespace dz
