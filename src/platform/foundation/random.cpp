#include "platform/foundation/random.h"

#include <algorithm>
#include <random>

namespace dz {
namespace {

// The mapping from raw bits to ranges is our own rather than <random>'s distributions,
// whose results the standard leaves to each library: saved scenarios replay identically.
struct RandomState {
  uint64_t seed = 1;
  std::mt19937_64 engine{1};
};

RandomState& State() {
  static RandomState state;
  return state;
}

constexpr uint32_t kFloatSteps = 1u << 24;  // float has 24 bits of mantissa

}  // namespace

void Random::InitState(uint64_t seed) {
  State().seed = seed;
  State().engine.seed(seed);
}

uint64_t Random::Seed() { return State().seed; }
uint64_t Random::Bits() { return State().engine(); }

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // Rejection keeps every value equally likely.
  const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t bits;
  do {
    bits = Bits();
  } while (bits >= limit);
  return static_cast<int>(minInclusive + static_cast<int64_t>(bits % span));
}

float Random::value() {
  // kFloatSteps + 1 equally likely steps from 0 to 1, both ends included.
  const uint64_t step = Bits() % (static_cast<uint64_t>(kFloatSteps) + 1);
  return static_cast<float>(step) / static_cast<float>(kFloatSteps);
}

float Random::Range(float minInclusive, float maxInclusive) {
  const float t = value();
  if (t >= 1.0f) return maxInclusive;
  // In double: the span of two floats can overflow a float (from -max to max gave inf and
  // NaN). The clamp keeps the rounded result between the ends, in either order.
  const double span = static_cast<double>(maxInclusive) - static_cast<double>(minInclusive);
  const auto v = static_cast<float>(minInclusive + span * t);
  return std::clamp(v, std::min(minInclusive, maxInclusive), std::max(minInclusive, maxInclusive));
}

}  // namespace dz
