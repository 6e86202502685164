// The main menu's panel navigation, its button sounds and its button wiring.
#include "ads/ad_calls.h"
#include "platform/ui/bind_click.h"
#include "flow/character_selection.h"
#include "flow/load_scene_manager.h"
#include "flow/settings_panel.h"
#include "hud/sound_manager.h"
#include "flow/selection_panels.h"
#include "platform/core/game_object.h"

namespace dz {
namespace {

// An empty reference is skipped, so a scene may leave out a panel without breaking the steps
// around it.
void Show(const Ref<GameObject>& object, bool visible) {
  if (GameObject* go = object.get()) go->SetActive(visible);
}

// The carousel component of a panel, if it has one.
template <class T>
T* Panel(const Ref<GameObject>& panel) {
  // Null both for an empty reference and for an object without a T; the Next handlers then store
  // nothing but still move on.
  GameObject* go = panel.get();
  return go ? go->GetComponent<T>() : nullptr;
}

void PlayButtonSound(ButtonSound sound) {
  // Without a sound manager the click is simply silent.
  if (Sound_Manager* manager = Sound_Manager::instance.get())
    manager->PlayClick(manager->ButtonClip(sound));
}

}  // namespace

void LoadSceneManager::ModeSound() { PlayButtonSound(ButtonSound::OpenMode); }
void LoadSceneManager::NextSound() { PlayButtonSound(ButtonSound::Click); }
void LoadSceneManager::BackSound() { PlayButtonSound(ButtonSound::Back); }

void LoadSceneManager::Privacy() { OpenPrivacyPolicy(); }

// Plays its own sound, which is why the play button's handler adds none; the other panel openers
// and the Back methods leave the sound to WireButtons.
void LoadSceneManager::OpenModeSelection() {
  ModeSound();
  Show(FakeLoadingCh, false);
  Show(ModeSelection, true);
  Show(Menu, false);
  menu_ads::ShowMRec("Mode_Selection_Open");
  menu_ads::ShowInterstitial("Mode_Selection_Open");
  menu_ads::SendEvent("Mode_Selection_Open");
}

void LoadSceneManager::BackFromModeSelection() {
  menu_ads::SendEvent("Mode_Selection_Close");
  menu_ads::HideMRec();
  Show(ModeSelection, false);
  Show(Menu, true);
}

// Leaves ModeSelection as it is; BackFromTimeSelection turns it on again either way.
void LoadSceneManager::OpenTimeSelection() {
  Show(FakeLoadingCh, false);
  Show(TimeSelection, true);
  menu_ads::SendEvent("Time_Selection_Open");
  menu_ads::ShowMRec("Time_Selection_Open");
}

void LoadSceneManager::BackFromTimeSelection() {
  menu_ads::SendEvent("Time_Selection_Close");
  menu_ads::HideMRec();
  menu_ads::ShowInterstitial("Time_Selection_Close");
  Show(TimeSelection, false);
  Show(ModeSelection, true);
}

void LoadSceneManager::OpenTablePanel() { Show(TableSelection, true); }

void LoadSceneManager::BackFromTablePanel() {
  Show(ChairSelection, true);
  Show(TableSelection, false);
}

void LoadSceneManager::OpenChipPanel() { Show(ChipSelection, true); }

void LoadSceneManager::BackFromChipPanel() {
  Show(TableSelection, true);
  Show(ChipSelection, false);
}

// The caller hides its own panel first, since this only raises FakeLoadingCh and hands temp to the
// Load_Ch routine.
void LoadSceneManager::FakeLoadCh(const Ref<GameObject>& temp) {
  Show(FakeLoadingCh, true);
  menu_ads::ShowMRec("Mode_Selection_Open");
  menu_ads::ShowInterstitial("Mode_Selection_Open");
  menu_ads::SendEvent("Mode_Selection_Open");
  StartRoutine(Load_Ch(temp));
}

// Drops only the interstitial that FakeLoadCh asks for; the medium rectangle is still requested.
void LoadSceneManager::FakeLoadCh_withoutAD(const Ref<GameObject>& temp) {
  Show(FakeLoadingCh, true);
  menu_ads::ShowMRec("Mode_Selection_Open");
  menu_ads::SendEvent("Mode_Selection_Open");
  StartRoutine(Load_Ch(temp));
}

// Unlike FakeLoadCh, this hides the panel being left, so the characterBack handler only has to add
// the sound.
void LoadSceneManager::FakeLoadMenu() {
  Show(CharacterSelection, false);
  Show(FakeLoadingCh, true);
  menu_ads::ShowMRec("loading_scrn");
  StartRoutine(Load_Menu());
}

void LoadSceneManager::WireButtons() {
  using M = LoadSceneManager;
  BindClick<M>(buttons.play, *this, [](M& m) { m.OpenModeSelection(); });
  BindClick<M>(buttons.privacy, *this, [](M& m) { m.Privacy(); });
  BindClick<M>(buttons.mode, *this, [](M& m) {
    m.ModeSound();
    Show(m.ModeSelection, false);
    m.FakeLoadCh(m.CharacterSelection);
  });
  BindClick<M>(buttons.modeBack, *this, [](M& m) {
    m.BackSound();
    m.BackFromModeSelection();
  });
  BindClick<M>(buttons.timeOpen, *this, [](M& m) {
    m.NextSound();
    m.OpenTimeSelection();
  });
  BindClick<M>(buttons.timeBack, *this, [](M& m) {
    m.BackSound();
    m.BackFromTimeSelection();
  });
  BindClick<M>(buttons.characterNext, *this, [](M& m) {
    m.NextSound();
    // The dz:: is needed: inside this class the plain name CharacterSelection finds the member
    // that holds the panel object, not the component type. The other carousels are named the same
    // way for the same reason.
    if (auto* carousel = Panel<dz::CharacterSelection>(m.CharacterSelection)) carousel->SelectCurrentCharacter();
    Show(m.CharacterSelection, false);
    m.FakeLoadCh_withoutAD(m.ChairSelection);
  });
  BindClick<M>(buttons.characterBack, *this, [](M& m) {
    m.BackSound();
    m.FakeLoadMenu();
  });
  BindClick<M>(buttons.chairNext, *this, [](M& m) {
    m.NextSound();
    // SelectCurrentCharacter only stores the index. The CharacterSelect of the chair and table
    // carousels would also call StartGameFromMenu, starting the game before the remaining panels
    // have been visited.
    if (auto* carousel = Panel<dz::ChairSelection>(m.ChairSelection)) carousel->SelectCurrentCharacter();
    Show(m.ChairSelection, false);
    m.OpenTablePanel();
  });
  // Goes straight back, without the timed panel that characterNext passes through on the way here.
  BindClick<M>(buttons.chairBack, *this, [](M& m) {
    m.BackSound();
    Show(m.ChairSelection, false);
    Show(m.CharacterSelection, true);
  });
  BindClick<M>(buttons.tableNext, *this, [](M& m) {
    m.NextSound();
    if (auto* carousel = Panel<dz::TableSelection>(m.TableSelection)) carousel->SelectCurrentCharacter();
    Show(m.TableSelection, false);
    m.OpenChipPanel();
  });
  BindClick<M>(buttons.tableBack, *this, [](M& m) {
    m.BackSound();
    m.BackFromTablePanel();
  });
  // The chip carousel's CharacterSelect stores the choice but does not start the game, so StartBtn
  // follows. It comes last so that the choice is stored before the game is started.
  BindClick<M>(buttons.chipNext, *this, [](M& m) {
    m.NextSound();
    if (auto* carousel = Panel<dz::ChipSelection>(m.ChipSelection)) carousel->CharacterSelect();
    m.StartBtn();
  });
  BindClick<M>(buttons.chipBack, *this, [](M& m) {
    m.BackSound();
    m.BackFromChipPanel();
  });
}

}  // namespace dz
