/*
 * Each tick aims the agent at the target's current position again, and arrival ends the task.
 * Whether the purchase succeeds, fails or is skipped by the cooldown, the target is dropped and
 * the rival rests, so a failed purchase is not retried from here.
 */
#include "ai/going_to_buy_state.h"

#include <fmt/format.h>

#include <algorithm>

#include "ai/ai_player.h"
#include "ai/ai_wallet.h"
#include "economy/deduzizo_controller.h"
#include "platform/core/game_object.h"
#include "platform/foundation/log.h"

namespace dz {
namespace {

constexpr float kBuyArrivalSlack = 0.1f;

}  // namespace

void GoingToBuyState::Enter(DeduzIzoController& deduzIzo) {
  rival.target = Ref<DeduzIzoController>(&deduzIzo);
  Become();
}

bool GoingToBuyState::ResumesAfter(RivalStateId /*interruption*/) const {
  return static_cast<bool>(rival.target);
}

void GoingToBuyState::Tick() {
  DeduzIzoController* d = rival.target.get();
  if (!d) return rival.idleState().Enter(rival.RandomIdleDuration());
  if (!rival.AgentReady()) return;
  NavMeshAgent& a = *rival.agent;
  rival.SetChaseSpeed(false);
  a.isStopped = false;
  a.SetDestination(d->transform().position());
  if (a.pathPending()) return;
  if (a.remainingDistance() > std::max(rival.minBuyDistance, a.stoppingDistance + kBuyArrivalSlack))
    return;
  // The cooldown outlives the visit and starts after failures too: with a buyCooldown of 5, an
  // attempt at 10 s makes an arrival at 12 s leave without buying.
  if (rival.Now() >= nextBuyAllowedAt_) {
    TryBuyTarget();
    nextBuyAllowedAt_ = rival.Now() + rival.buyCooldown;
  }
  rival.target.reset();
  rival.RestAfterTask();
}

void GoingToBuyState::TryBuyTarget() {
  DeduzIzoController* d = rival.target.get();
  AIWallet* w = rival.wallet.get();
  BaseManager* base = rival.myBase.get();
  if (!d || !w || !base) return;
  if (!d->TryBuyForAI(base, w->money)) {
    Log::Message("[AI BUY] FAILED");
    return;
  }
  ++rival.tally.purchases;
  // Read only for the log line; a target without stats is reported at price 0.
  const int price = d->deduzIzoStats ? d->deduzIzoStats->deduzIzoPrice : 0;
  Log::Message(fmt::format("[AI BUY] {0} bought {1} for {2}. Remaining cash: {3}", rival.name(),
                           d->gameObject().name(), price, w->money));
}

}  // namespace dz
