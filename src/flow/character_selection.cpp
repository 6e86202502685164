/*
 * Steps through the character models, showing only the one at currentCharacterIndex, and stores an
 * index for the gameplay scene to read. Awake binds the buttons, Start resets both the index and
 * the stored value to 0, and each step redraws through UpdateDisplay. The index is stored before
 * StartGameFromMenu is called.
 */
#include "flow/character_selection.h"

#include "ads/ad_calls.h"
#include "platform/ui/bind_click.h"
#include "flow/load_scene_manager.h"
#include "platform/core/component_registry.h"
#include "platform/storage/prefs.h"

namespace dz {
void CharacterSelection::Awake() {
  using C = CharacterSelection;
  BindClick<C>(nextButton, *this, [](C& c) { c.NextCharacter(); });
  BindClick<C>(previousButton, *this, [](C& c) { c.PreviousCharacter(); });
  BindClick<C>(rewardButton, *this, [](C& c) { c.CharacterSelectByReward(c.GetCurrentCharacterIndex()); });
}

void CharacterSelection::Start() {
  Prefs::SetInt(kActivePlayerKey, 0);
  currentCharacterIndex = 0;
  UpdateDisplay();
}

void CharacterSelection::UpdateDisplay() {
  for (const Ref<GameObject>& model : players) {
    if (GameObject* go = model.get()) go->SetActive(false);
  }
  if (currentCharacterIndex >= 0 && currentCharacterIndex < GetCharacterCount()) {
    if (GameObject* go = players[static_cast<size_t>(currentCharacterIndex)].get()) go->SetActive(true);
  }
}

void CharacterSelection::NextCharacter() {
  // With an empty list the remainder below would divide by zero.
  if (players.empty()) return;
  currentCharacterIndex = (currentCharacterIndex + 1) % GetCharacterCount();
  UpdateDisplay();
}

void CharacterSelection::PreviousCharacter() {
  if (players.empty()) return;
  // Adding the count keeps the remainder from going negative: with 3 characters, index 0 gives (0
  // + 3 - 1) % 3 = 2, the last one.
  currentCharacterIndex = (currentCharacterIndex + GetCharacterCount() - 1) % GetCharacterCount();
  UpdateDisplay();
}

void CharacterSelection::SelectCurrentCharacter() {
  Prefs::SetInt(kActivePlayerKey, currentCharacterIndex);
}

void CharacterSelection::CharacterSelect() {
  SelectCurrentCharacter();
  StartGameFromMenu();
}

void CharacterSelection::CharacterSelectByReward(int PrefValue) {
  // The index is copied into the callback, so moving the carousel meanwhile changes nothing. When
  // the call returns false, the game starts straight away without the reward.
  const bool asked = menu_ads::ShowRewardedAd("character_selection", [PrefValue] {
    Prefs::SetInt(kActivePlayerKey, PrefValue);
    StartGameFromMenu();
    menu_ads::ResumeAdBreaks();
  });
  if (asked) return;
  Prefs::SetInt(kActivePlayerKey, PrefValue);
  StartGameFromMenu();
}

DZ_REGISTER_COMPONENT(CharacterSelection);

}  // namespace dz
