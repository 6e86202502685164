// Watches a running gameplay scene for the balance run, after each frame: the first purchase,
// collection, DeduzIzo of each tier and category in the player's base, theft suffered and
// table game won, and every kBalanceSampleSeconds the player's cash and each rival's wallet. It
// only reads; a reloaded scene (a table game's end) is followed to its new hub, base and rivals.
#pragma once

#include <vector>

#include "app/balance_trace.h"
#include "platform/core/ref.h"

namespace dz {

class BaseManager;
class Engine;
class GameManager;

class BalanceProbe {
 public:
  explicit BalanceProbe(const Engine& engine, uint64_t seed) : engine_(engine) {
    trace_.seed = seed;
  }

  // After a frame that ended `seconds` into the run.
  void AfterFrame(double seconds);
  const BalanceTrace& trace() const { return trace_; }

 private:
  void FollowScene();
  void WatchBase(double seconds, int cash);
  void WatchRivals(double seconds, bool isSampleDue, int cash);

  const Engine& engine_;
  BalanceTrace trace_;
  Ref<GameManager> hub_;
  Ref<BaseManager> home_;
  int lastCash_ = 0;
  std::vector<float> slotMoney_;  // each slot's money after the last frame, in floor order
  int theftsSeen_ = 0;            // by the live scene's rivals
  double nextSample_ = 0;
  double nextRivalCheck_ = 0;
};

}  // namespace dz
