/*
 * Runs the menu's carousels: a shared base steps index_ through a panel's models, shows one at a
 * time and stores the chosen index in the preferences under the panel's key. Refresh follows each
 * step and sets the Next and reward buttons from the model's item lock. The chip, table and chair
 * panels supply their own model lists and differ in what confirming a choice does beyond storing
 * it.
 */
#include "flow/selection_panels.h"

#include <fmt/format.h>

#include "ads/ad_calls.h"
#include "flow/item_lock_controller.h"
#include "flow/load_scene_manager.h"
#include "platform/core/component_registry.h"
#include "platform/foundation/log.h"
#include "platform/storage/prefs.h"
#include "platform/ui/bind_click.h"
#include "tablegame/chip_prefs.h"

namespace dz {
namespace {

// Null for an empty slot or a model without a lock; Refresh treats a model without a lock as
// unlocked.
ItemLockController* LockOf(GameObject* model) {
  return model ? model->GetComponent<ItemLockController>() : nullptr;
}

// Every panel's fields: its list of models under `models`, then the buttons they share.
template <class Panel>
void PanelFields(FieldList<Panel>& f, const char* models,
                 std::vector<Ref<GameObject>> Panel::*list) {
  f(models, list)("Nextbtn", &Panel::Nextbtn)("nextButton", &Panel::nextButton)(
      "previousButton", &Panel::previousButton)("rewardButton", &Panel::rewardButton);
}

}  // namespace

void SelectionPanel::Awake() {
  using P = SelectionPanel;
  BindClick<P>(nextButton, *this, [](P& p) { p.NextCharacter(); });
  BindClick<P>(previousButton, *this, [](P& p) { p.PreviousCharacter(); });
  BindClick<P>(rewardButton, *this, [](P& p) { p.CharacterSelectByReward(); });
}

void SelectionPanel::Start() {
  // The stored choice goes back to the first model when the panel starts, in step with index_, so
  // an earlier choice is not carried over.
  Prefs::SetInt(Key(), 0);
  index_ = 0;
  Refresh();
}

void SelectionPanel::Refresh() {
  for (const Ref<GameObject>& model : Models()) {
    if (GameObject* go = model.get()) go->SetActive(false);
  }
  if (index_ < 0 || index_ >= GetCharacterCount()) return;
  GameObject* model = Models()[static_cast<size_t>(index_)].get();
  if (!model) return;
  model->SetActive(true);  // first: showing it brings its item lock up to date
  // A locked model hides Next, so that stepping from an unlocked model does not leave a
  // locked one confirmable; the item lock itself only ever shows it.
  const ItemLockController* lock = LockOf(model);
  ShowButtonsFor(lock && lock->islocked);
}

void SelectionPanel::ShowButtonsFor(bool isLocked) {
  if (GameObject* next = Nextbtn.get()) next->SetActive(!isLocked);
  if (Button* reward = rewardButton.get()) reward->gameObject().SetActive(isLocked);
}

void SelectionPanel::NextCharacter() {
  if (Models().empty()) return;
  // Wraps at the end: with 5 models, index 4 goes to 5 % 5 = 0. The check above keeps an empty
  // list away from the remainder.
  index_ = (index_ + 1) % GetCharacterCount();
  Refresh();
}

void SelectionPanel::PreviousCharacter() {
  if (Models().empty()) return;
  // The count is added before subtracting so that the left side stays non-negative: from index 0
  // of 5, (0 + 5 - 1) % 5 = 4, where -1 % 5 would give -1.
  index_ = (index_ + GetCharacterCount() - 1) % GetCharacterCount();
  Refresh();
}

void SelectionPanel::SelectCurrentCharacter() { Prefs::SetInt(Key(), index_); }

void SelectionPanel::CharacterSelectByReward() {
  // The callback may run after the panel is gone, so it holds a Ref and checks it instead of using
  // this. It reads index_ when it runs, not when the advert was requested.
  const bool asked = menu_ads::ShowRewardedAd(Placement(), [self = Ref<SelectionPanel>(this)] {
    SelectionPanel* panel = self.get();
    if (!panel) return;
    panel->SelectCurrentCharacter();
    const int i = panel->index_;
    if (i >= 0 && i < panel->GetCharacterCount()) {
      if (ItemLockController* lock = LockOf(panel->Models()[static_cast<size_t>(i)].get())) lock->Purchase();
    }
    // The buttons were last set by Refresh while the model was locked, so they are switched here
    // to show Next and hide the reward button.
    panel->ShowButtonsFor(false);
    menu_ads::ResumeAdBreaks();
  });
  if (asked) return;
  SelectCurrentCharacter();
  if (LogsWithoutAds()) Log::Message(fmt::format("Reward not available for {}", index_));
}

// Does not start the game, unlike the table and chair versions; the menu's chipNext handler calls
// StartBtn afterwards.
void ChipSelection::CharacterSelect() {
  ChipPrefs::ClearRewarded();
  SelectCurrentCharacter();
  menu_ads::ShowInterstitial("Chip_Selection_Next");
  menu_ads::SendEvent("Chip_Selection_Next");
}

// Stores the index before starting the game, so the choice is in the preferences by then.
void TableSelection::CharacterSelect() {
  SelectCurrentCharacter();
  StartGameFromMenu();
}

void ChairSelection::CharacterSelect() {
  SelectCurrentCharacter();
  StartGameFromMenu();
}

void ChipSelection::Fields(FieldList<ChipSelection>& f) {
  PanelFields(f, "chips", &ChipSelection::chips);
}
void TableSelection::Fields(FieldList<TableSelection>& f) {
  PanelFields(f, "tables", &TableSelection::tables);
}
void ChairSelection::Fields(FieldList<ChairSelection>& f) {
  PanelFields(f, "chaires", &ChairSelection::chaires);
}

DZ_REGISTER_COMPONENT(ChipSelection);
DZ_REGISTER_COMPONENT(TableSelection);
DZ_REGISTER_COMPONENT(ChairSelection);

}  // namespace dz
