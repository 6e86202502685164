/*
 * Guards a rival's balance at its limits: income stops at the int maximum and spending refuses
 * whatever the balance cannot cover.
 */
#include "ai/ai_wallet.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/core/component_registry.h"
#include "platform/foundation/log.h"

namespace dz {

DZ_REGISTER_COMPONENT(AIWallet);

bool AIWallet::CanAfford(int price, int reserve) const {
  // Summed in 64 bits because price plus reserve may pass the int range. With money 500, price 450
  // and reserve 100 the answer is no.
  return static_cast<int64_t>(money) >= static_cast<int64_t>(price) + reserve;
}

void AIWallet::AddMoney(int amount) {
  if (amount <= 0) return;
  const int64_t sum = static_cast<int64_t>(money) + amount;
  money = static_cast<int>(std::min<int64_t>(sum, std::numeric_limits<int>::max()));
  Log::Message(fmt::format("[AIWallet] Added {0}. Current balance: {1}", amount, money));
}

bool AIWallet::TrySpendMoney(int amount) {
  if (amount <= 0 || money < amount) return false;
  money -= amount;
  Log::Message(fmt::format("[AIWallet] Spent {0}. Remaining: {1}", amount, money));
  return true;
}

}  // namespace dz
