/*
 * Shows one weapon of a character's list at a time and keeps the state of its damage window.
 * EnableSelectedWeapon records the shown weapon's handler in CurrentWeapon, through which Holster
 * later reaches the object to hide or show. Changing weapons leaves the window and swing count
 * untouched.
 */
#include "player/character_weapons.h"

#include "hud/ui_handler.h"
#include "platform/core/component_registry.h"

namespace dz {
namespace {

void ShowAttackButton(bool visible) {
  UI_Handler* hud = UI_Handler::Instance.get();
  if (!hud) return;
  if (Button* button = hud->PlayerAttack_Btn.get()) button->gameObject().SetActive(visible);
}

}  // namespace

void CharacterWeapons::Start() {
  if (!Isplayer) EnableSelectedWeapon(Selectedweapon);
}

void CharacterWeapons::EnableSelectedWeapon(int index) {
  // The attack button is the player's: a rival arming itself must not hide or show it.
  if (Isplayer) ShowAttackButton(false);
  for (size_t k = 0; k < Weapons.size(); ++k) {
    GameObject* weapon = Weapons[k].get();
    if (!weapon) continue;
    // A negative index matches no slot, so every weapon is hidden.
    if (static_cast<int>(k) == index) {
      weapon->SetActive(true);
      if (Isplayer) ShowAttackButton(true);
      CurrentWeapon = Ref<WeaponDamageHandler>(weapon->GetComponent<WeaponDamageHandler>());
    } else {
      weapon->SetActive(false);
    }
  }
}

void CharacterWeapons::Holster(bool isHolstered) {
  if (WeaponDamageHandler* weapon = CurrentWeapon.get()) weapon->gameObject().SetActive(!isHolstered);
}

void CharacterWeapons::EnableWeaponDamage(bool Enable) {
  // Only closed to open counts: true, true, false, true makes two swings.
  if (Enable && !damageWindow_) ++swings_;
  damageWindow_ = Enable;
}

DZ_REGISTER_COMPONENT(CharacterWeapons);

}  // namespace dz
