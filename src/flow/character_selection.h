// CharacterSelection: the main menu's character carousel. The choice reaches the gameplay
// scene through the stored "ActivePlayer" only; every visit to the menu starts on the first
// character.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/game_object.h"
#include "platform/ui/button.h"

namespace dz {

class CharacterSelection : public Component {
 public:
  static constexpr const char* kActivePlayerKey = "ActivePlayer";

  std::vector<Ref<GameObject>> players;  // one model per character, as the gameplay scene's
  Ref<GameObject> characterSelectionPanel;  // not used
  // The panel's buttons (content cannot bind a click); any may be left empty.
  Ref<Button> nextButton;      // NextCharacter()
  Ref<Button> previousButton;  // PreviousCharacter()
  Ref<Button> rewardButton;    // CharacterSelectByReward(the current index)

  void Awake() override;
  void Start() override;

  void NextCharacter();
  void PreviousCharacter();
  void CharacterSelect();  // stores the choice and starts the game
  void CharacterSelectByReward(int PrefValue);
  void SelectCurrentCharacter();  // stores the choice only
  int GetCurrentCharacterIndex() const { return currentCharacterIndex; }
  int GetCharacterCount() const { return static_cast<int>(players.size()); }

  static void Fields(FieldList<CharacterSelection>& f) {
    f("players", &CharacterSelection::players)(
        "characterSelectionPanel", &CharacterSelection::characterSelectionPanel)(
        "nextButton", &CharacterSelection::nextButton)(
        "previousButton", &CharacterSelection::previousButton)(
        "rewardButton", &CharacterSelection::rewardButton);
  }

 private:
  void UpdateDisplay();
  int currentCharacterIndex = 0;
};

}  // namespace dz
