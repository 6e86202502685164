// Easing curves of the tweens: how a tween's progress (0..1 of its duration) maps to the
// fraction of the way from its start value to its end value.
#pragma once

namespace dz {

enum class Ease {
  Linear,     // t
  InOutSine,  // -(cos(pi t) - 1) / 2: slow at both ends, exactly 0.5 at half time
  OutBack,    // 1 + c3 (t - 1)^3 + c1 (t - 1)^2 with c1 = 1.70158, c3 = c1 + 1: overshoots
              // the end by about 10% near t = 0.7 and settles back onto it
};

// The eased fraction for progress t. [Limit: 0 <= t <= 1]; 0 maps to 0 and 1 to 1 exactly.
float EaseValue(Ease ease, float t);

}  // namespace dz
