/*
 * Checks both sides of a rival's balance, adding and spending, by running tables of cases through
 * one wallet per test and writing the start balance straight into the field before each call.
 */
#include "ai/ai_wallet.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace dz {
namespace {

constexpr int kMax = std::numeric_limits<int>::max();

TEST(AIWalletTest, AddsWithoutEverWrappingNegative) {
  struct Case {
    int start, amount, expected;
  } cases[] = {
      {500, 100, 600},
      {500, 0, 500},
      {500, -20, 500},               // nothing for 0 or less
      {kMax - 10, 100, kMax},        // a base worth more than the balance can hold
      {2'000'000'000, 2'000'000'000, kMax},
  };
  Engine engine;
  auto& wallet = engine.CreateObject("Rival").AddComponent<AIWallet>();
  for (const Case& c : cases) {
    wallet.money = c.start;
    // 2,000,000,000 twice makes 4,000,000,000, above the 32-bit int limit of 2,147,483,647, so the
    // sum has to stop at kMax.
    wallet.AddMoney(c.amount);
    EXPECT_EQ(wallet.money, c.expected) << c.start << " + " << c.amount;
  }
}

TEST(AIWalletTest, SpendsOnlyWhatItHas) {
  struct Case {
    int start, amount;
    bool spent;
    int expected;
  } cases[] = {{500, 500, true, 0}, {500, 501, false, 500}, {500, 0, false, 500}, {500, -5, false, 500}};
  Engine engine;
  auto& wallet = engine.CreateObject("Rival").AddComponent<AIWallet>();
  for (const Case& c : cases) {
    wallet.money = c.start;
    EXPECT_EQ(wallet.TrySpendMoney(c.amount), c.spent) << c.amount;
    EXPECT_EQ(wallet.money, c.expected) << c.amount;
  }
  wallet.money = 120;
  // The second argument is a reserve: 120 - 50 leaves 70 to spend, so 70 passes and 71 fails.
  EXPECT_TRUE(wallet.CanAfford(70, 50));
  EXPECT_FALSE(wallet.CanAfford(71, 50));
}

}  // namespace
}  // namespace dz
