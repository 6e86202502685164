/*
 * Maps a tween's progress to its eased fraction, pinning both ends first so that rounding cannot
 * miss 0 or 1.
 */
#include "platform/animation/tween_ease.h"

#include <cmath>

#include "platform/foundation/math.h"

namespace dz {

float EaseValue(Ease ease, float t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InOutSine:
      return -(std::cos(Mathf::kPi * t) - 1.0f) / 2.0f;
    case Ease::OutBack: {
      constexpr float c1 = 1.70158f;
      constexpr float c3 = c1 + 1.0f;
      const float u = t - 1.0f;
      // At t = 0.5, u is -0.5: 1 - 0.338 + 0.425 = 1.088.
      return 1.0f + c3 * u * u * u + c1 * u * u;
    }
  }
  return t;
}

}  // namespace dz
