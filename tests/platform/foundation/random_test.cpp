/*
 * Exercises the static random generator: the bounds and spread of its integer and float ranges,
 * and how a seed fixes the sequence. The tests share one generator state, so those that judge
 * randomly drawn values seed it first and a failure repeats exactly. Integer ranges leave out
 * their upper bound, while float ranges may return either end and accept their ends in either
 * order.
 */
#include "platform/foundation/random.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <vector>

namespace dz {
namespace {

// The widest range in the coverage test holds 6 values, so each value there still expects about
// 3333 draws, enough for a missing value to mean a real gap.
constexpr int kDraws = 20000;

TEST(RandomTest, IntegerRangeCoversEveryValueAndNeverTheUpperBound) {
  struct Case {
    int min, max;
  };
  const Case cases[] = {
      {3, 6}, {0, 1}, {0, 2}, {-5, -2}, {-3, 3}, {INT_MAX - 3, INT_MAX}, {INT_MIN, INT_MIN + 4}};
  Random::InitState(7);
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("Range({}, {})", c.min, c.max));
    std::map<int, int> seen;
    for (int i = 0; i < kDraws; ++i) ++seen[Random::Range(c.min, c.max)];
    // Widened before subtracting, so that a case wider than INT_MAX could be added without
    // overflowing int.
    const int64_t span = static_cast<int64_t>(c.max) - c.min;
    // Together with the first and last keys checked below, the count rules out gaps and strays:
    // {3, 6} must give exactly 3, 4 and 5.
    ASSERT_EQ(static_cast<int64_t>(seen.size()), span);
    EXPECT_EQ(seen.begin()->first, c.min);
    EXPECT_EQ(seen.rbegin()->first, c.max - 1);
    // Evenly spread: each value within a quarter of its share (far outside chance).
    for (const auto& [value, count] : seen) {
      // For {-3, 3} the span is 6, so each count must lie within 3333 ± 833.
      EXPECT_NEAR(count, kDraws / span, kDraws / span / 4) << "value " << value;
    }
  }
}

TEST(RandomTest, EmptyOrReversedIntegerRangeReturnsTheMinimum) {
  const std::pair<int, int> cases[] = {
      {5, 5}, {0, 0}, {7, 3}, {-1, -9}, {INT_MAX, INT_MIN}, {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}};
  // No seed is needed, as the answer does not depend on a draw.
  for (auto [min, max] : cases) EXPECT_EQ(Random::Range(min, max), min) << min << ", " << max;
}

TEST(RandomTest, FullIntegerRangeReachesBothSignsAndStaysBelowTheMaximum) {
  Random::InitState(11);
  int negative = 0, positive = 0;
  for (int i = 0; i < kDraws; ++i) {
    const int v = Random::Range(INT_MIN, INT_MAX);
    ASSERT_NE(v, INT_MAX);
    // Each comparison adds 0 or 1. An even split gives about 10000 on each side, well above the
    // 6666 asked for below.
    negative += v < 0;
    positive += v > 0;
  }
  EXPECT_GT(negative, kDraws / 3);
  EXPECT_GT(positive, kDraws / 3);
}

TEST(RandomTest, FloatRangeStaysWithinBothEnds) {
  constexpr float kMax = std::numeric_limits<float>::max();
  // The cases include equal and reversed ends, a span too large for a float (-kMax to kMax), and
  // neighbouring floats with nothing between them.
  const std::pair<float, float> cases[] = {
      {0, 1},           {-1, 1},         {2.5f, 2.5f},     {5, -5},
      {0.1f, 0.3f},     {-kMax, kMax},   {kMax / 2, kMax}, {1, std::nextafter(1.0f, 2.0f)},
      {-1e-30f, 1e30f}, {1e7f, 1e7f + 1}};
  Random::InitState(3);
  for (auto [a, b] : cases) {
    SCOPED_TRACE(fmt::format("Range({}, {})", a, b));
    const float lo = std::min(a, b), hi = std::max(a, b);
    // Each starts at the opposite end, so draws can only move it towards its own end.
    float smallest = hi, largest = lo;
    for (int i = 0; i < kDraws; ++i) {
      const float v = Random::Range(a, b);
      ASSERT_TRUE(std::isfinite(v));
      ASSERT_GE(v, lo);
      ASSERT_LE(v, hi);
      smallest = std::min(smallest, v);
      largest = std::max(largest, v);
    }
    // The draws spread over the range rather than sitting at one end.
    if (hi - lo > 1e-3f * std::max(std::abs(lo), std::abs(hi))) {
      // For {-1, 1} the smallest draw must fall below -0.98 and the largest above 0.98.
      EXPECT_LT(smallest, lo + (hi - lo) / 100);
      EXPECT_GT(largest, hi - (hi - lo) / 100);
    }
  }
}

TEST(RandomTest, FloatRangeWithRandomEndsStaysWithinThem) {
  // Ends of every magnitude, where rounding of the span is most likely to step outside.
  Random::InitState(5);
  for (int i = 0; i < kDraws; ++i) {
    // The integer overload picks the exponent, -8 to 29, so the ends stay finite. Either may turn
    // out the larger, hence the min and max below.
    const float a = Random::Range(-1.0f, 1.0f) * std::pow(10.0f, Random::Range(-8, 30));
    const float b = Random::Range(-1.0f, 1.0f) * std::pow(10.0f, Random::Range(-8, 30));
    const float v = Random::Range(a, b);
    ASSERT_GE(v, std::min(a, b)) << a << ", " << b;
    ASSERT_LE(v, std::max(a, b)) << a << ", " << b;
  }
}

TEST(RandomTest, ValueIsWithinZeroAndOne) {
  Random::InitState(9);
  double sum = 0;
  for (int i = 0; i < kDraws; ++i) {
    const float v = Random::value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    sum += v;
  }
  // The mean of 20000 even draws strays by about 0.002, so 0.02 is some ten standard deviations.
  EXPECT_NEAR(sum / kDraws, 0.5, 0.02);
}

// Interleaves all four kinds of draw, so a change in how much state one of them uses shifts the
// values after it.
std::vector<double> Draws(uint64_t seed) {
  Random::InitState(seed);
  std::vector<double> out;
  for (int i = 0; i < 50; ++i) {
    out.push_back(Random::Range(0, 1000));
    out.push_back(Random::Range(-2.0f, 2.0f));
    out.push_back(Random::value());
    // Dropping 11 of 64 bits leaves 53, which a double holds exactly.
    out.push_back(static_cast<double>(Random::Bits() >> 11));
  }
  return out;
}

TEST(RandomTest, SameSeedGivesTheSameSequence) {
  const std::vector<double> first = Draws(12345);
  // After 200 draws this is still the seed that was set, not the advanced state.
  EXPECT_EQ(Random::Seed(), 12345u);
  Draws(99);  // something else in between
  EXPECT_EQ(Draws(12345), first);
  EXPECT_NE(Draws(12346), first);
}

TEST(RandomTest, SeededSequenceIsStableAcrossBuilds) {
  // Saved runs replay from their seed: the mapping from seed to draws must never change,
  // whatever the standard library. These values were drawn once and are kept.
  Random::InitState(2024);
  std::vector<int> ints;
  for (int i = 0; i < 8; ++i) ints.push_back(Random::Range(0, 100));
  EXPECT_EQ(ints, (std::vector<int>{74, 69, 81, 14, 12, 77, 16, 5}));
  // The floats continue the sequence after the eight integers, so changing the number or order of
  // draws above changes them too.
  std::vector<float> floats;
  for (int i = 0; i < 4; ++i) floats.push_back(Random::Range(-1.0f, 1.0f));
  EXPECT_EQ(floats, (std::vector<float>{-0.847847104f, 0.278194904f, 0.810904264f, -0.879472971f}));
}

}  // namespace
}  // namespace dz
