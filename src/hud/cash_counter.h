// CashCounter: the number the HUD's cash display shows while it counts towards the player's
// true cash. The game's cash changes at once; only what is shown runs after it, easing out
// over kCountSeconds from wherever it stood, and lands exactly on the target. A change
// during a count starts a fresh count from the number then shown, so the display never
// jumps back. The first target is shown at once: there is nothing to count from.
#pragma once

namespace dz {

class CashCounter {
 public:
  static constexpr float kCountSeconds = 0.6f;  // real time, so a paused game still lands

  // Counts towards `value` from what is shown now.
  void SetTarget(int value);
  // Advances the count by `seconds`; true when the shown number changed.
  bool Advance(float seconds);

  int shown() const { return shown_; }
  int target() const { return target_; }
  bool IsCounting() const { return shown_ != target_; }

 private:
  bool hasShown_ = false;
  int from_ = 0;
  int shown_ = 0;
  int target_ = 0;
  float age_ = 0;
};

}  // namespace dz
