// CharacterWeapons: a character's set of weapon objects, of which one is shown, and the
// damage window its swings open and close (see WeaponDamageHandler). The player's set waits
// for the backpack's selection; a rival's shows its own Selectedweapon at start.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/game_object.h"
#include "player/weapon_damage_handler.h"

namespace dz {

class CharacterWeapons : public Component {
 public:
  bool Isplayer = false;
  std::vector<Ref<GameObject>> Weapons;  // in the backpack's order
  int Selectedweapon = 0;                // a rival's weapon, shown at start
  Ref<WeaponDamageHandler> CurrentWeapon;
  int hitsDealt = 0;  // blows its weapons delivered in this run

  void Start() override;

  // Shows the weapon at that index and hides the others. For the player it also shows the
  // HUD's attack button exactly when the index is valid. An index outside the list shows no
  // weapon and keeps CurrentWeapon.
  void EnableSelectedWeapon(int Selectedweapon);
  // Hides (true) or shows again the weapon in hand: seated at a table, it would stand between
  // the camera and the player's own board. The selection is kept.
  void Holster(bool isHolstered);
  // Opens (true) or closes the damage window; each opening is a new swing.
  void EnableWeaponDamage(bool Enable);

  bool IsDealingDamage() const { return damageWindow_; }
  // Counts the openings of the damage window.
  int swingCount() const { return swings_; }

  static void Fields(FieldList<CharacterWeapons>& f) {
    f("Isplayer", &CharacterWeapons::Isplayer)("Weapons", &CharacterWeapons::Weapons)(
        "Selectedweapon", &CharacterWeapons::Selectedweapon);
  }

 private:
  bool damageWindow_ = false;
  int swings_ = 0;
};

}  // namespace dz
