#include "flow/character_manager.h"

#include "economy/detection_handler.h"
#include "economy/game_manager.h"
#include "flow/character_selection.h"
#include "platform/core/component_registry.h"
#include "platform/foundation/log.h"
#include "platform/storage/prefs.h"
#include "player/character_weapons.h"
#include "player/third_person_controller.h"

namespace dz {

void CharacterManager::Awake() { Instance = Ref<CharacterManager>(this); }

void CharacterManager::Start() { ApplyChosenCharacter(); }

void CharacterManager::ApplyChosenCharacter() {
  if (applied_) return;
  applied_ = true;
  if (GameManager* hub = GameManager::instance.get()) hub->MainPlayer = MainPlayer;
  GameObject* player = MainPlayer.get();
  const int chosen = Prefs::GetInt(CharacterSelection::kActivePlayerKey, 0);
  if (!player || chosen < 0 || chosen >= static_cast<int>(ActivePlayers.size()) ||
      !ActivePlayers[static_cast<size_t>(chosen)]) {
    // A stored index the scene has no model for keeps the scene's own character.
    Log::Warning("CharacterManager: no model for the chosen character; keeping the scene's");
    return;
  }
  ActivePlayer = ActivePlayers[static_cast<size_t>(chosen)];
  for (const Ref<Animator>& model : ActivePlayers) {
    if (Animator* a = model.get()) a->gameObject().SetActive(model == ActivePlayer);
  }
  GameObject& model = ActivePlayer->gameObject();
  // Models kept outside the player are carried by it once chosen, at its own pose.
  if (!model.transform().IsChildOf(player->transform())) {
    model.transform().SetParent(&player->transform(), false);
    model.transform().set_localPosition(Vec3::zero());
    model.transform().set_localRotation(Quat::identity());
  }
  if (auto* controller = player->GetComponent<ThirdPersonController>()) {
    controller->animator = ActivePlayer;
    controller->CharacterWeapons = Ref<CharacterWeapons>(model.GetComponentInParent<CharacterWeapons>(true));
  }
  // What the player carries stands in the chosen model's hands, which are the ones shown.
  if (auto* probe = player->GetComponent<DetectionHandler>()) {
    if (Transform* hands = model.transform().Find("Hands")) probe->PlayerHands = Ref<Transform>(hands);
  }
}

void CharacterManager::EquipWeapon(int index) {
  ApplyChosenCharacter();  // the backpack may equip before this manager has started
  GameObject* player = MainPlayer.get();
  auto* controller = player ? player->GetComponent<ThirdPersonController>() : nullptr;
  if (CharacterWeapons* weapons = controller ? controller->CharacterWeapons.get() : nullptr)
    weapons->EnableSelectedWeapon(index);
}

DZ_REGISTER_COMPONENT(CharacterManager);

}  // namespace dz
