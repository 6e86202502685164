#include "player/weapon_damage_handler.h"

#include <algorithm>

#include "platform/core/component_registry.h"
#include "platform/physics/colliders.h"
#include "player/character_weapons.h"

namespace dz {
namespace {

struct Target {
  HitReceiver* receiver = nullptr;
  ObjectId character;  // the object that carries the receiver
};

// The receiver on this object or the nearest parent: a body collider may sit on a child of
// the character's root.
Target FindReceiver(GameObject& start) {
  for (Transform* t = &start.transform(); t; t = t->parent()) {
    if (auto* receiver = t->gameObject().GetComponent<HitReceiver>())
      return {receiver, t->gameObject().Id()};
  }
  return {};
}

}  // namespace

void WeaponDamageHandler::TryHit(Collider& other) {
  // Another character's trigger volumes (its interaction probe) are not its body.
  if (other.ActsAsTrigger()) return;
  auto* wielder = GetComponentInParent<CharacterWeapons>(true);
  if (!wielder || !wielder->IsDealingDamage()) return;
  const Target target = FindReceiver(other.gameObject());
  if (!target.receiver) return;
  if (target.character == FindReceiver(gameObject()).character) return;  // its own wielder
  if (swing_ != wielder->swingCount()) {
    swing_ = wielder->swingCount();
    struck_.clear();
  }
  if (std::find(struck_.begin(), struck_.end(), target.character) != struck_.end()) return;
  struck_.push_back(target.character);
  ++wielder->hitsDealt;
  target.receiver->ApplyHit(damage, wielder->transform().position(), forceScale);
}

DZ_REGISTER_COMPONENT(WeaponDamageHandler);

}  // namespace dz
