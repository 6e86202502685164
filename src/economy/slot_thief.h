// SlotThief: what the slots and the interaction probe need of a rival that steals. The
// rival lives above the economy; the probe finds it on its own object through this seam.
#pragma once

namespace dz {

class BaseSlot;

class SlotThief {
 public:
  virtual ~SlotThief() = default;
  // The rival is out stealing: only then does its probe take from the slots it touches.
  virtual bool IsOutStealing() const = 0;
  // The slot it chose to rob, or none.
  virtual BaseSlot* ChosenStealSlot() const = 0;
  // Its probe has just taken a DeduzIzo from a slot: carry it home.
  virtual void BeginCarryStolen() = 0;
};

}  // namespace dz
