// WeaponDamageHandler: sits on each weapon object, next to the weapon's trigger volume. While
// the wielder's weapon set has its damage window open (the player's attack held, a rival's
// attack window), the volume touching another character's body delivers one hit to that
// character's HitReceiver, once per swing and target.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/foundation/math.h"

namespace dz {

class CharacterWeapons;

// A character that reacts to weapon hits (the player's controller, a rival).
class HitReceiver {
 public:
  virtual ~HitReceiver() = default;
  // damage >= 0 is expected; hitOrigin is where the blow came from (the attacker).
  virtual void ApplyHit(int damage, Vec3 hitOrigin, float forceScale) = 0;
};

class WeaponDamageHandler : public Component {
 public:
  int damage = 10;
  float forceScale = 1;

  void OnTriggerEnter(Collider& other) override { TryHit(other); }
  // A target already inside the volume when the swing starts is hit too.
  void OnTriggerStay(Collider& other) override { TryHit(other); }

  static void Fields(FieldList<WeaponDamageHandler>& f) {
    f("damage", &WeaponDamageHandler::damage)("forceScale", &WeaponDamageHandler::forceScale);
  }

 private:
  void TryHit(Collider& other);

  int swing_ = -1;                // the wielder's swing that struck_ belongs to
  std::vector<ObjectId> struck_;  // characters already hit in that swing
};

}  // namespace dz
