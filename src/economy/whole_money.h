// Uncollected money is a float with no upper bound; cash is a 32-bit count. Converting
// truncates toward zero and saturates instead of overflowing.
#pragma once

#include <cmath>
#include <cstdint>

namespace dz {

inline int WholeMoney(float money) {
  if (!(money > 0)) return 0;  // also NaN
  if (money >= 2147483647.0f) return INT32_MAX;
  return static_cast<int>(std::trunc(money));
}

}  // namespace dz
