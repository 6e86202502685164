// The run's one random generator, seeded once (--seed), so that a run with the same seed
// and the same input is identical. Integer ranges exclude the upper bound; float ranges
// include both ends.
#pragma once

#include <cstdint>

namespace dz {

class Random {
 public:
  static void InitState(uint64_t seed);
  static uint64_t Seed();

  // [minInclusive, maxExclusive); returns minInclusive when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  // [minInclusive, maxInclusive], uniform.
  static float Range(float minInclusive, float maxInclusive);
  // [0, 1], uniform.
  static float value();
  // Raw 64 bits, for ids.
  static uint64_t Bits();
};

}  // namespace dz
