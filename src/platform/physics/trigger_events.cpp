// Trigger events: which trigger pairs overlap after a step (from the step's overlap tests
// and Bullet's contact manifolds), what changed since the last step, and the calls to the
// components.
#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/physics/bullet_world.h"

namespace dz::physics_detail {

namespace {

bool IsTouching(const btPersistentManifold& manifold) {
  for (int i = 0; i < manifold.getNumContacts(); ++i) {
    if (manifold.getContactPoint(i).getDistance() <= 0) return true;
  }
  return false;
}

}  // namespace

void WorldImpl::CollectTriggerPairs() {
  // nextPairs holds the convex pairs found overlapping during the step; pairs with a mesh
  // come from their contact manifolds.
  const int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(i);
    const ColliderProxy* a = ProxyOf(manifold.getBody0());
    const ColliderProxy* b = ProxyOf(manifold.getBody1());
    if (!a || !b || (!a->isTrigger && !b->isTrigger) || !IsTouching(manifold)) continue;
    if (a->serial > b->serial) std::swap(a, b);
    nextPairs.push_back(TriggerPair{a->serial, b->serial, a->collider, b->collider, a->isTrigger});
  }
  std::sort(nextPairs.begin(), nextPairs.end());
  nextPairs.erase(std::unique(nextPairs.begin(), nextPairs.end()), nextPairs.end());

  // Both lists are sorted: a merge tells exits, enters and stays apart. Exits go first,
  // then enters, then stays; each in pair order.
  events.clear();
  auto merge = [this](TriggerPhase wanted) {
    size_t i = 0, j = 0;
    while (i < pairs.size() || j < nextPairs.size()) {
      TriggerPhase phase;
      const TriggerPair* p;
      if (j == nextPairs.size() || (i < pairs.size() && pairs[i] < nextPairs[j])) {
        phase = TriggerPhase::Exit;
        p = &pairs[i++];
      } else if (i == pairs.size() || nextPairs[j] < pairs[i]) {
        phase = TriggerPhase::Enter;
        p = &nextPairs[j++];
      } else {
        phase = TriggerPhase::Stay;
        p = &nextPairs[j];
        ++i;
        ++j;
      }
      if (phase != wanted) continue;
      // The trigger's side hears first; of two triggers, the one registered first.
      const bool aFirst = p->aIsTrigger;
      events.push_back(TriggerEvent{phase, Ref<Collider>(aFirst ? p->a : p->b),
                                    Ref<Collider>(aFirst ? p->b : p->a),
                                    aFirst ? p->first : p->second, aFirst ? p->second : p->first});
    }
  };
  merge(TriggerPhase::Exit);
  merge(TriggerPhase::Enter);
  merge(TriggerPhase::Stay);
  std::swap(pairs, nextPairs);
}

bool WorldImpl::IsLive(const Collider* collider, uint64_t serial) const {
  return collider && collider->proxy_ && collider->proxy_->serial == serial &&
         !collider->gameObject().IsDestroying();
}

void WorldImpl::DispatchTriggerEvents() {
  if (dispatching) return;
  dispatching = true;
  // Callbacks may register or remove colliders: `events` is not touched by either, and each
  // call checks that both colliders are still the registrations the event was made for.
  for (size_t i = 0; i < events.size(); ++i) {
    const TriggerEvent& e = events[i];
    Collider* first = e.a.get();
    Collider* second = e.b.get();
    if (!IsLive(first, e.serialA) || !IsLive(second, e.serialB)) continue;
    RaiseOn(*first, e.serialA, *second, e.serialB, e.phase);
    RaiseOn(*second, e.serialB, *first, e.serialA, e.phase);
  }
  dispatching = false;
}

void WorldImpl::RaiseOn(Collider& receiver, uint64_t receiverSerial, Collider& other,
                        uint64_t otherSerial, TriggerPhase phase) {
  GameObject& go = receiver.gameObject();
  // Index loop: a callback may add components to the object.
  for (size_t i = 0; i < go.components().size(); ++i) {
    // An earlier callback may have removed either collider, or marked an object.
    if (!IsLive(&receiver, receiverSerial) || !IsLive(&other, otherSerial)) return;
    Component& c = *go.components()[i];
    if (!c.isActiveAndEnabled() || c.IsDestroying()) continue;
    switch (phase) {
      case TriggerPhase::Enter:
        c.OnTriggerEnter(other);
        break;
      case TriggerPhase::Stay:
        c.OnTriggerStay(other);
        break;
      case TriggerPhase::Exit:
        c.OnTriggerExit(other);
        break;
    }
  }
}

}  // namespace dz::physics_detail
