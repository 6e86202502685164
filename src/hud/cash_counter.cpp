#include "hud/cash_counter.h"

#include <cmath>
#include <cstdint>

namespace dz {

void CashCounter::SetTarget(int value) {
  target_ = value;
  if (!hasShown_) {
    hasShown_ = true;
    from_ = shown_ = value;
    return;
  }
  from_ = shown_;
  age_ = 0;
}

bool CashCounter::Advance(float seconds) {
  if (shown_ == target_) return false;
  age_ += seconds;
  const int before = shown_;
  if (age_ >= kCountSeconds) {
    shown_ = target_;
  } else {
    const double u = age_ / kCountSeconds;
    const double eased = 1 - (1 - u) * (1 - u) * (1 - u);  // fast at first, settling on the end
    // In 64 bits: the distance between two balances can exceed an int.
    const double span = static_cast<double>(int64_t{target_} - from_);
    shown_ = static_cast<int>(from_ + std::trunc(span * eased));
  }
  return shown_ != before;
}

}  // namespace dz
