// The decision step of a neutral rival (idle or on patrol): the nearest DeduzIzo it can
// afford or the nearest slot it may rob, whichever is nearer (the purchase on a tie), and
// the door timer that sends it to its lock stand.
#include <cstdint>
#include <limits>
#include <span>

#include "ai/ai_player.h"
#include "ai/ai_wallet.h"
#include "economy/base_lock_trigger.h"
#include "economy/base_slot.h"
#include "economy/deduzizo_controller.h"
#include "platform/core/game_object.h"
#include "platform/foundation/random.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics_queries.h"

namespace dz {

// Both candidates are gathered before either is acted on. Their squared distances from the rival
// are then compared, with infinity standing for a missing one. Squaring keeps the order and spares
// a root: a DeduzIzo 3 units away gives 9 and a slot 4 units away gives 16, so the purchase wins.
void AI_Player::DecideNextAction_Neutral() {
  if (!wallet || !myBase) return;
  const Vec3 here = transform().position();
  constexpr float kNone = std::numeric_limits<float>::infinity();

  DeduzIzoController* buy = FindNearestAffordableDeduzizo();
  const float buyDistance = buy ? SqrMagnitude(buy->transform().position() - here) : kNone;

  BaseManager* stealBase = nullptr;
  BaseSlot* stealSlot = nullptr;
  const float now = Now();
  if (!useStealCooldown) {
    TryFindStealTarget(stealBase, stealSlot);
  } else if (now >= nextStealAllowedAt && now >= nextStealConsiderAt) {
    TryFindStealTarget(stealBase, stealSlot);
    // The next consideration is rolled whether or not a target was found, and even if the purchase
    // then wins, so the base search runs once per roll and not at each decision.
    RollNextStealConsider();
  }
  const float stealDistance =
      stealSlot ? SqrMagnitude(stealSlot->transform().position() - here) : kNone;

  if (!buy && !stealSlot) return;
  if (buy && (!stealSlot || buyDistance <= stealDistance)) return buying_.Enter(*buy);
  steal_.Enter(stealBase, stealSlot);
  // The cooldown is charged as soon as the robbery begins, not when the loot arrives home.
  if (useStealCooldown) nextStealAllowedAt = now + stealCooldownOnSuccess;
}

DeduzIzoController* AI_Player::FindNearestAffordableDeduzizo() {
  const Vec3 here = transform().position();
  const int count = Physics::OverlapSphereNonAlloc(here, detectRadius,
                                                   std::span<Collider*>(scanHits), deduzizoMask);
  DeduzIzoController* best = nullptr;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (int i = 0; i < count; ++i) {
    Collider* hit = scanHits[i];
    // scanHits is shared with ScanForPlayer, so each entry is cleared as it is read and no
    // collider pointer from this scan lingers there.
    scanHits[i] = nullptr;
    DeduzIzoController* d = hit ? hit->GetComponentInParent<DeduzIzoController>(true) : nullptr;
    if (!d || !CanBuy(*d)) continue;
    const float distance = Magnitude(d->transform().position() - here);
    if (distance < bestDistance) {
      best = d;
      bestDistance = distance;
    }
  }
  return best;
}

bool AI_Player::CanBuy(const DeduzIzoController& deduzIzo) const {
  const AIWallet* w = wallet.get();
  if (!w || !deduzIzo.IsRoaming() || !deduzIzo.deduzIzoStats) return false;
  // A base whose free slots are all promised, and which may not sell to make room, would
  // only refuse the purchase at the end of the walk.
  const BaseManager* base = myBase.get();
  if (!base || (!base->HasUnreservedSlot() && !base->ReplaceExistingDeduzIzos)) return false;
  // The reserve is widened before the price is added, so the sum cannot wrap at 32 bits. The
  // reserve must remain after paying: with 500 money and a reserve of 100, a price of 400 passes
  // and 401 fails.
  return static_cast<int64_t>(w->money) >=
         static_cast<int64_t>(buyReserve) + deduzIzo.deduzIzoStats->deduzIzoPrice;
}

// Both outputs are cleared first, so a false result leaves them null. DecideNextAction_Neutral
// relies on this and tests the slot instead of the return value.
bool AI_Player::TryFindStealTarget(BaseManager*& chosenBase, BaseSlot*& chosenSlot) const {
  chosenBase = nullptr;
  chosenSlot = nullptr;
  if (!enableStealing || allBases.empty()) return false;
  const BaseManager* own = myBase.get();
  auto probe = [own](BaseManager* base) -> BaseSlot* {
    if (!base || base == own || base->isLocked) return nullptr;
    return base->GetAvailableOccupiedSlot();
  };
  if (prioritizePlayerBase) {
    // A matching base wins here at whatever distance. If it is locked or offers no slot, the
    // search falls through to the nearest of the others.
    for (const Ref<BaseManager>& ref : allBases) {
      BaseManager* base = ref.get();
      if (!base || base->baseID != playerBaseId) continue;
      if (BaseSlot* slot = probe(base)) {
        chosenBase = base;
        chosenSlot = slot;
        return true;
      }
    }
  }
  const Vec3 here = transform().position();
  float best = std::numeric_limits<float>::infinity();
  for (const Ref<BaseManager>& ref : allBases) {
    BaseManager* base = ref.get();
    // Each base puts forward a single slot, so distances are compared between bases, not between
    // the slots of one.
    BaseSlot* slot = probe(base);
    if (!slot) continue;
    const float d = SqrMagnitude(slot->transform().position() - here);
    if (d < best) {
      best = d;
      chosenBase = base;
      chosenSlot = slot;
    }
  }
  return chosenBase != nullptr;
}

void AI_Player::RollNextStealConsider() {
  nextStealConsiderAt = Now() + Random::Range(stealDecisionRollRange.x, stealDecisionRollRange.y);
}

void AI_Player::TryStartDoorCheck() {
  BaseManager* base = myBase.get();
  BaseLockTrigger* stand = base ? base->_BaseLockTrigger.get() : nullptr;
  // A null base leaves stand null, and stand is tested before base->isLocked, so the base is not
  // dereferenced then. A refusal sets a new time rather than leaving the old one expired.
  if (!CurrentState().IsNeutral() || !stand || base->isLocked) return ScheduleNextDoorCheck();
  door_.Enter(*stand);
}

void AI_Player::ScheduleNextDoorCheck() {
  nextDoorCheckAt = Now() + Uniform(doorCheckIntervalRange);
}

}  // namespace dz
