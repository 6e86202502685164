// BackPackManager: the HUD's backpack of weapons. Locked weapons are unlocked by watching
// rewarded videos; the chosen weapon is stored and equipped at the start of the scene. Only
// the unlocked flags and the chosen index survive a run: the videos watched are counted per
// scene (stored, never read back).
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace dz {

// One weapon's slot in the backpack.
struct Weapons {
  std::string id;
  int VideoCountRequired2Unlock = 1;
  int VideosWatched = 0;
  Ref<Text> VideosWatchedText;
  Ref<GameObject> SelectedObj;
  Ref<GameObject> UnlockedObj;
  Ref<GameObject> LockedObj;
  bool isUnlocked = false;
  // The slot's buttons (content cannot bind a click): select it, watch a video for it.
  Ref<Button> selectButton;
  Ref<Button> watchButton;

  bool IsUnlocked() const { return isUnlocked; }
  void set_IsUnlocked(bool value);

  void LoadUnlockStatus();
  void SelectWeapon();
  void DeselectWeapon();
  void CheckUnlockStatus();
  void AddVideosWatched();

  std::string UnlockedKey() const { return "Weapon_" + id + "_Unlocked"; }
  std::string VideosWatchedKey() const { return "Weapon_" + id + "_VideosWatched"; }

  static void Fields(FieldList<Weapons>& f) {
    f("id", &Weapons::id)("VideoCountRequired2Unlock", &Weapons::VideoCountRequired2Unlock)(
        "VideosWatched", &Weapons::VideosWatched)("VideosWatchedText", &Weapons::VideosWatchedText)(
        "SelectedObj", &Weapons::SelectedObj)("UnlockedObj", &Weapons::UnlockedObj)(
        "LockedObj", &Weapons::LockedObj)("isUnlocked", &Weapons::isUnlocked)(
        "selectButton", &Weapons::selectButton)("watchButton", &Weapons::watchButton);
  }
};

class BackPackManager : public Component {
 public:
  static constexpr const char* kSelectedWeaponKey = "CurrentSelectedWeapon";

  std::vector<dz::Weapons> Weapons;
  int CurrentSelectedWeapon = 0;

  void Awake() override;  // wires the slots' buttons
  void Start() override;

  void SelectWeapon(int index);
  void WatchVideoForWeapon(int weaponIndex);

  static void Fields(FieldList<BackPackManager>& f) {
    f("Weapons", &BackPackManager::Weapons)("CurrentSelectedWeapon", &BackPackManager::CurrentSelectedWeapon);
  }

 private:
  dz::Weapons* At(int index);
  void LoadSelectedWeapon();
  void UpdateBackPack_WeaponUI(int selected);
  void VideoRewardWeapon();
  static void Equip(int index);
  int interactedWeapon = 0;
};

}  // namespace dz
