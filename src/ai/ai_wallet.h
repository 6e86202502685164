// AIWallet: a rival's money. Purchases take their price from `money` directly; the door
// check's collection adds to it.
#pragma once

#include "platform/core/component.h"
#include "platform/core/fields.h"

namespace dz {

class AIWallet : public Component {
 public:
  int money = 500;

  bool CanAfford(int price, int reserve) const;
  // Adds in 64 bits and stops at the largest 32-bit balance, as the player's cash does: a
  // base worth hundreds of millions must not wrap the balance negative.
  void AddMoney(int amount);
  bool TrySpendMoney(int amount);

  static void Fields(FieldList<AIWallet>& f) { f("money", &AIWallet::money); }
};

}  // namespace dz
