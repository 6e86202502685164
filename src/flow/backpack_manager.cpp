/*
 * Runs the backpack's slots: each slot keeps its own unlock state and widgets, while the manager
 * holds which one is in hand. Awake binds the buttons by slot index, then Start restores the
 * stored choice, refreshes the slots and equips it. Later a click goes through SelectWeapon, and
 * an earned video comes back through VideoRewardWeapon, which counts it and, once the slot is
 * unlocked, selects it. CharacterManager is handed the index to equip.
 */
#include "flow/backpack_manager.h"

#include <fmt/format.h>

#include "ads/ad_calls.h"
#include "flow/character_manager.h"
#include "platform/ui/bind_click.h"
#include "platform/core/component_registry.h"
#include "platform/foundation/log.h"
#include "platform/storage/prefs.h"

namespace dz {
namespace {

void Show(const Ref<GameObject>& object, bool visible) {
  if (GameObject* go = object.get()) go->SetActive(visible);
}

}  // namespace

// The flag goes to Prefs together with the field, because LoadUnlockStatus reads it back and would
// otherwise undo the unlock.
void Weapons::set_IsUnlocked(bool value) {
  isUnlocked = value;
  Prefs::SetInt(UnlockedKey(), value ? 1 : 0);
}

void Weapons::LoadUnlockStatus() {
  isUnlocked = Prefs::GetInt(UnlockedKey(), 0) == 1;
  Show(UnlockedObj, isUnlocked);
  Show(LockedObj, !isUnlocked);
  if (Text* text = VideosWatchedText.get())
    text->text = fmt::format(" {}/{}", VideosWatched, VideoCountRequired2Unlock);
}

void Weapons::SelectWeapon() {
  if (!isUnlocked) {
    Log::Message("Weapon is locked. Can't select.");
    return;
  }
  Show(UnlockedObj, false);
  Show(LockedObj, false);
  Show(SelectedObj, true);
}

void Weapons::DeselectWeapon() {
  Show(SelectedObj, false);
  Show(UnlockedObj, true);
}

void Weapons::AddVideosWatched() {
  ++VideosWatched;
  Prefs::SetInt(VideosWatchedKey(), VideosWatched);
}

// The count rises before the test, so with 2 videos required the first call leaves 1 and the
// second reaches 2 and unlocks.
void Weapons::CheckUnlockStatus() {
  AddVideosWatched();
  if (VideosWatched >= VideoCountRequired2Unlock) set_IsUnlocked(true);
}

void BackPackManager::Awake() {
  for (int i = 0; i < static_cast<int>(Weapons.size()); ++i) {
    const dz::Weapons& w = Weapons[static_cast<size_t>(i)];
    BindClick<BackPackManager>(w.selectButton, *this, [i](BackPackManager& m) { m.SelectWeapon(i); });
    BindClick<BackPackManager>(w.watchButton, *this, [i](BackPackManager& m) { m.WatchVideoForWeapon(i); });
  }
}

void BackPackManager::Start() {
  LoadSelectedWeapon();
  // This counts one towards the current slot: from 0 watched with 1 required, the count becomes 1
  // and the slot is unlocked before the refresh below draws it.
  if (dz::Weapons* current = At(CurrentSelectedWeapon)) current->CheckUnlockStatus();
  UpdateBackPack_WeaponUI(CurrentSelectedWeapon);
  Equip(CurrentSelectedWeapon);
}

// Returns null outside the list, as for a stored index of 3 with 3 slots, so callers test the
// result. The member Weapons hides the type's name in this class, hence dz::Weapons.
dz::Weapons* BackPackManager::At(int index) {
  if (index < 0 || index >= static_cast<int>(Weapons.size())) return nullptr;
  return &Weapons[static_cast<size_t>(index)];
}

void BackPackManager::LoadSelectedWeapon() {
  CurrentSelectedWeapon = Prefs::GetInt(kSelectedWeaponKey, 0);
  Log::Message(fmt::format("CurrentSelectedWeapon loaded: {}", CurrentSelectedWeapon));
  if (dz::Weapons* current = At(CurrentSelectedWeapon)) current->SelectWeapon();
}

void BackPackManager::UpdateBackPack_WeaponUI(int selected) {
  for (int i = 0; i < static_cast<int>(Weapons.size()); ++i) {
    dz::Weapons& w = Weapons[static_cast<size_t>(i)];
    // The flag has to be loaded first, since SelectWeapon returns early on a locked slot.
    w.LoadUnlockStatus();
    if (i == selected) {
      w.SelectWeapon();
    } else {
      w.DeselectWeapon();
    }
  }
}

void BackPackManager::SelectWeapon(int index) {
  if (index == CurrentSelectedWeapon) return;
  dz::Weapons* next = At(index);
  // A locked or unknown weapon is not taken: the player would lose the weapon in hand and
  // the stored choice would name a weapon the backpack cannot show as selected.
  if (!next || !next->IsUnlocked()) {
    if (next) next->SelectWeapon();  // logs that it is locked
    return;
  }
  if (dz::Weapons* current = At(CurrentSelectedWeapon)) current->DeselectWeapon();
  CurrentSelectedWeapon = index;
  next->SelectWeapon();
  Prefs::SetInt(kSelectedWeaponKey, CurrentSelectedWeapon);
  Log::Message(fmt::format("CurrentSelectedWeapon saved: {}", CurrentSelectedWeapon));
  Equip(CurrentSelectedWeapon);
}

void BackPackManager::WatchVideoForWeapon(int weaponIndex) {
  interactedWeapon = weaponIndex;
  // interactedWeapon carries the slot over to the reward, and the Ref lets a reward that arrives
  // after the manager is gone do nothing.
  menu_ads::ShowRewardedAd("weapon_selection", [self = Ref<BackPackManager>(this)] {
    if (BackPackManager* manager = self.get()) manager->VideoRewardWeapon();
  });
}

void BackPackManager::VideoRewardWeapon() {
  dz::Weapons* w = At(interactedWeapon);
  if (!w) return;
  w->CheckUnlockStatus();
  w->LoadUnlockStatus();
  if (!w->IsUnlocked()) {
    Log::Message("Weapon is still locked.");
    return;
  }
  SelectWeapon(interactedWeapon);
  UpdateBackPack_WeaponUI(interactedWeapon);
}

void BackPackManager::Equip(int index) {
  if (CharacterManager* characters = CharacterManager::Instance.get())
    characters->EquipWeapon(index);
}

DZ_REGISTER_COMPONENT(BackPackManager);

}  // namespace dz
