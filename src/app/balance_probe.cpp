/*
 * Builds a balance trace by comparing the live game state with what the previous frame left
 * behind. AfterFrame first moves to the current scene, then looks at purchases and base slots on
 * each call, but at the rivals only when their one-second check or a sample is due. Milestones and
 * samples carry on across scenes, while the remembered slot money, cash and theft count start
 * again.
 */
#include "app/balance_probe.h"

#include <algorithm>

#include "ai/ai_player.h"
#include "ai/ai_wallet.h"
#include "economy/base_manager.h"
#include "economy/base_slot.h"
#include "economy/deduzizo_data.h"
#include "economy/game_manager.h"
#include "platform/core/engine.h"
#include "tablegame/board_manager.h"

namespace dz {
namespace {

constexpr double kRivalCheckSeconds = 1;

// Keeps the earliest time: later calls change nothing, so callers may repeat it for as long as the
// condition holds.
void Note(std::optional<double>& milestone, double seconds) {
  if (!milestone) milestone = seconds;
}

}  // namespace

void BalanceProbe::FollowScene() {
  GameManager* hub = GameManager::instance.get();
  if (hub == hub_.get()) return;
  // A new scene: its hub, base and rivals count from nothing again.
  hub_ = GameManager::instance;
  home_ = hub ? hub->PlayerBase : Ref<BaseManager>();
  // Old amounts held against the new scene's slots could pass for a collection.
  slotMoney_.clear();
  theftsSeen_ = 0;
  lastCash_ = hub ? hub->PlayerCash() : 0;
}

void BalanceProbe::AfterFrame(double seconds) {
  FollowScene();
  GameManager* hub = hub_.get();
  if (!hub) return;
  const int cash = hub->PlayerCash();
  BalanceMilestones& m = trace_.milestones;
  if (hub->DeduzIzoBoughtCount > 0) Note(m.firstPurchase, seconds);
  WatchBase(seconds, cash);
  const bool isSampleDue = seconds >= nextSample_;
  if (isSampleDue || seconds >= nextRivalCheck_) WatchRivals(seconds, isSampleDue, cash);
  if (BoardManager* board = BoardManager::Instance.get();
      board && board->CurrentState == GameState::Win) {
    Note(m.firstTableGameWon, seconds);
  }
  // Stored last, because WatchBase needs the previous frame's cash to see a rise.
  lastCash_ = cash;
}

void BalanceProbe::WatchBase(double seconds, int cash) {
  BaseManager* home = home_.get();
  if (!home) return;
  BalanceMilestones& m = trace_.milestones;
  size_t index = 0;
  for (const BaseFloor& floor : home->floors) {
    for (const Ref<BaseSlot>& ref : floor.slots) {
      const BaseSlot* slot = ref.get();
      // A null slot counts as 0 but still takes an index, so the slots after it keep their places.
      const float money = slot ? slot->generatedMoney : 0;
      // A slot met for the first time is compared with its own amount and cannot count as
      // collected.
      if (index >= slotMoney_.size()) slotMoney_.push_back(money);
      // A slot emptied of its money while the cash rose: the player collected it.
      if (slotMoney_[index] >= 1 && money < 1 && cash > lastCash_) Note(m.firstCollection, seconds);
      slotMoney_[index++] = money;
      if (slot && slot->HoldsDeduzIzo() && slot->AssignedDeduzIzoData) {
        const DeduzIzoData& kind = *slot->AssignedDeduzIzoData;
        Note(m.firstOfTier[static_cast<size_t>(kind.tier)], seconds);
        Note(m.firstOfCategory[static_cast<size_t>(kind.category)], seconds);
      }
    }
  }
}

void BalanceProbe::WatchRivals(double seconds, bool isSampleDue, int cash) {
  nextRivalCheck_ = seconds + kRivalCheckSeconds;
  struct Rival {
    std::string base;
    int64_t money;
  };
  std::vector<Rival> rivals;
  int thefts = 0;
  for (const AI_Player* rival : engine_.EnabledOf<AI_Player>()) {
    thefts += rival->tally.theftsFromPlayer;
    const BaseManager* base = rival->myBase.get();
    const AIWallet* wallet = rival->wallet.get();
    rivals.push_back({base ? base->baseName : std::string(), wallet ? wallet->money : 0});
  }
  if (thefts > theftsSeen_) Note(trace_.milestones.firstTheftSuffered, seconds);
  // The sum covers enabled rivals only and can drop; the maximum keeps the count from falling with
  // it.
  theftsSeen_ = std::max(theftsSeen_, thefts);
  if (!isSampleDue) return;
  // Steps from the due time rather than from now, so late frames do not make the sampling drift.
  nextSample_ += kBalanceSampleSeconds;
  // Readers of the trace tell rivals apart by index alone, so the order must not depend on the
  // engine's.
  std::sort(rivals.begin(), rivals.end(),
            [](const Rival& a, const Rival& b) { return a.base < b.base; });
  BalanceSample sample{seconds, cash, {}};
  for (const Rival& r : rivals) sample.rivalWallets.push_back(r.money);
  trace_.samples.push_back(std::move(sample));
}

}  // namespace dz
