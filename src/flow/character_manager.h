// CharacterManager: puts the character chosen in the menu ("ActivePlayer") into the
// gameplay scene: its model shows, its animator and the weapon set found on it become the
// player controller's, and the hub is given the player's object for its respawn. It also
// equips the backpack's weapon on that set.
#pragma once

#include <vector>

#include "platform/animation/animator.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/game_object.h"

namespace dz {

class CharacterManager : public Component {
 public:
  Ref<GameObject> MainPlayer;            // carries the player controller
  Ref<Animator> ActivePlayer;            // of the chosen model
  std::vector<Ref<Animator>> ActivePlayers;  // one model per character, the menu's order
  static inline Ref<CharacterManager> Instance;

  void Awake() override;
  void Start() override;

  // Shows the weapon at `index` of the chosen character's set (the attack button with it).
  void EquipWeapon(int index);

  static void Fields(FieldList<CharacterManager>& f) {
    f("MainPlayer", &CharacterManager::MainPlayer)("ActivePlayers", &CharacterManager::ActivePlayers);
  }

 private:
  void ApplyChosenCharacter();
  bool applied_ = false;
};

}  // namespace dz
