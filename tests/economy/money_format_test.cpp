/*
 * Pins down how an amount becomes short money text with a k, M or B suffix, and which way halves
 * round.
 */
#include "economy/money_format.h"

#include <gtest/gtest.h>

namespace dz {
namespace {

struct MoneyCase {
  float amount;
  const char* text;
};

TEST(FormatMoney, WritesEachMagnitudeWithAtMostTwoDecimals) {
  // The suffix is chosen before rounding: 999999 gives 999.999 thousands, which rounds to 1000 and
  // keeps its k. An amount that rounds to zero also loses its minus sign.
  const MoneyCase cases[] = {
      {0, "0$"},
      {7, "7$"},
      {999, "999$"},
      {999.999f, "1000$"},  // below the threshold, then rounded up to two decimals
      {999.994f, "999.99$"},
      {1000, "1k$"},
      {1500, "1.5k$"},
      {25000, "25k$"},
      {999999, "1000k$"},
      {1000000, "1M$"},
      {1250000, "1.25M$"},
      {1000000000, "1B$"},
      {2147483647.0f, "2.15B$"},
      {0.5f, "0.5$"},
      {0.05f, "0.05$"},
      {0.004f, "0$"},
      {-500, "-500$"},
      {-0.001f, "0$"},
  };
  for (const MoneyCase& c : cases) EXPECT_EQ(FormatMoney(c.amount), c.text) << c.amount;
}

TEST(FormatMoney, HalvesRoundAwayFromZeroOnTheSevenDigitForm) {
  // 1005 scales to 1.005 and 2675 to 2.675; both count as halves and go up to 1.01 and 2.68.
  const MoneyCase cases[] = {
      {0.125f, "0.13$"},  // exactly representable half
      {0.005f, "0.01$"},  // 0.004999999888 in binary, 0.005000000 in seven digits
      {1005, "1.01k$"},  {2675, "2.68k$"}, {1.115f, "1.12$"}, {-0.125f, "-0.13$"},
  };
  for (const MoneyCase& c : cases) EXPECT_EQ(FormatMoney(c.amount), c.text) << c.amount;
}

}  // namespace
}  // namespace dz
