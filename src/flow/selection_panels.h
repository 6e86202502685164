// The main menu's chip, table and chair carousels: one family, differing only in the stored
// key, the rewarded placement and what confirming does. Each model carries an item lock; the
// panel's Next button shows only for an unlocked model, its video button only for a locked
// one. Each panel stores 0 under its key when it first runs, so every visit to the menu
// starts from the first model.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/game_object.h"
#include "platform/ui/button.h"

namespace dz {

class SelectionPanel : public Component {
 public:
  Ref<GameObject> Nextbtn;
  // The panel's buttons (content cannot bind a click); any may be left empty.
  Ref<Button> nextButton;      // NextCharacter()
  Ref<Button> previousButton;  // PreviousCharacter()
  Ref<Button> rewardButton;    // CharacterSelectByReward(); shown for a locked model only

  void Awake() override;
  void Start() override;

  void NextCharacter();
  void PreviousCharacter();
  void SelectCurrentCharacter();
  void CharacterSelectByReward();
  virtual void CharacterSelect() = 0;
  int GetCurrentCharacterIndex() const { return index_; }
  int GetCharacterCount() const { return static_cast<int>(Models().size()); }

 protected:
  virtual const std::vector<Ref<GameObject>>& Models() const = 0;
  virtual const char* Key() const = 0;
  virtual const char* Placement() const = 0;
  virtual bool LogsWithoutAds() const { return true; }
  void Refresh();
  // Next for an unlocked model, the video button for a locked one.
  void ShowButtonsFor(bool isLocked);
  int index_ = 0;
};

class ChipSelection : public SelectionPanel {
 public:
  std::vector<Ref<GameObject>> chips;
  // Leaves the stored rewarded chip; stores the index; an interstitial and its event.
  void CharacterSelect() override;
  static void Fields(FieldList<ChipSelection>& f);

 protected:
  const std::vector<Ref<GameObject>>& Models() const override { return chips; }
  const char* Key() const override { return "ActiveChip"; }
  const char* Placement() const override { return "chip_selection"; }
  bool LogsWithoutAds() const override { return false; }
};

class TableSelection : public SelectionPanel {
 public:
  std::vector<Ref<GameObject>> tables;
  void CharacterSelect() override;  // stores the index and starts the game
  static void Fields(FieldList<TableSelection>& f);

 protected:
  const std::vector<Ref<GameObject>>& Models() const override { return tables; }
  const char* Key() const override { return "ActiveTable"; }
  const char* Placement() const override { return "table_selection"; }
};

class ChairSelection : public SelectionPanel {
 public:
  std::vector<Ref<GameObject>> chaires;
  void CharacterSelect() override;  // stores the index and starts the game
  static void Fields(FieldList<ChairSelection>& f);

 protected:
  const std::vector<Ref<GameObject>>& Models() const override { return chaires; }
  const char* Key() const override { return "ActiveChair"; }
  const char* Placement() const override { return "chair_selection"; }
};

}  // namespace dz
