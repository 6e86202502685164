// Directions on the ground plane, for facing, spacing and knockback.
#pragma once

#include "platform/foundation/math.h"

namespace dz {

inline constexpr float kFlatSqrLength = 0.0001f;  // closer than 0.01 units: no usable direction

inline Vec3 Flat(Vec3 v) { return {v.x, 0, v.z}; }

// The horizontal direction from `from` to `to`, the fallback when they stand on each other,
// normalised (zero when even that is degenerate).
inline Vec3 FlatDirection(Vec3 from, Vec3 to, Vec3 fallback) {
  constexpr float kMinDirectionLength = 0.00001f;
  Vec3 d = Flat(to - from);
  if (SqrMagnitude(d) < kFlatSqrLength) d = Flat(fallback);
  const float length = Magnitude(d);
  return length < kMinDirectionLength ? Vec3::zero() : d / length;
}

}  // namespace dz
