// LoadSceneManager: in the first scene, the held-back load of the main menu behind a bar; in
// the main menu, the panel navigation (mode, time, character, chair, table and chip panels),
// the timed loading panel between them and the held-back load of the gameplay scene.
#pragma once

#include <memory>
#include <string>

#include "platform/animation/tween.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/routines.h"
#include "platform/core/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace dz {

// The share of the held-back load the bar shows: the smaller of the load's progress (the
// engine reports 0.9 once a held-back load is ready) and the time shown so far.
float HeldBackLoadShown(float progress, float elapsed, float delay);
// The bar's percentage text: whole percent, halves to even, with a green percent sign.
std::string HeldBackLoadPercent(float shown);

// StartBtn() of the scene's manager, when there is one: a confirmed choice starts the game.
void StartGameFromMenu();

// The menu's buttons; any may be left empty. The path through the menu: play, a mode, then
// character, chair, table and chip, each Next storing its panel's choice; the chip panel's
// Next starts the game.
struct MenuButtons {
  Ref<Button> play;           // OpenModeSelection()
  Ref<Button> privacy;        // Privacy()
  Ref<Button> mode;           // FakeLoadCh(CharacterSelection)
  Ref<Button> modeBack;       // BackFromModeSelection()
  Ref<Button> timeOpen;       // OpenTimeSelection()
  Ref<Button> timeBack;       // BackFromTimeSelection()
  Ref<Button> characterNext;  // to the chair panel, through the timed panel
  Ref<Button> characterBack;  // FakeLoadMenu()
  Ref<Button> chairNext;      // to the table panel
  Ref<Button> chairBack;      // back to the character panel
  Ref<Button> tableNext;      // OpenChipPanel()
  Ref<Button> tableBack;      // BackFromTablePanel()
  Ref<Button> chipNext;       // the chip panel's CharacterSelect(), then StartBtn()
  Ref<Button> chipBack;       // BackFromChipPanel()

  static void Fields(FieldList<MenuButtons>& f) {
    f("play", &MenuButtons::play)("privacy", &MenuButtons::privacy)("mode", &MenuButtons::mode)(
        "modeBack", &MenuButtons::modeBack)("timeOpen", &MenuButtons::timeOpen)(
        "timeBack", &MenuButtons::timeBack)("characterNext", &MenuButtons::characterNext)(
        "characterBack", &MenuButtons::characterBack)("chairNext", &MenuButtons::chairNext)(
        "chairBack", &MenuButtons::chairBack)("tableNext", &MenuButtons::tableNext)(
        "tableBack", &MenuButtons::tableBack)("chipNext", &MenuButtons::chipNext)(
        "chipBack", &MenuButtons::chipBack);
  }
};

class LoadSceneManager : public Component {
 public:
  std::string sceneName = "MainMenu";
  float firstTimeLoadDelay = 8;  // not used
  float regularLoadDelay = 4;    // the least time the bar shows before the scene activates
  Ref<Image> fillBar;
  Ref<Text> percentageText;
  Ref<GameObject> LoadingPanel;
  Ref<GameObject> Menu;
  Ref<GameObject> FakeLoadingMode;  // not used
  Ref<GameObject> ModeSelection;
  Ref<GameObject> TimeSelection;
  Ref<GameObject> CharacterSelection;
  Ref<GameObject> ChairSelection;
  Ref<GameObject> TableSelection;
  Ref<GameObject> ChipSelection;
  std::shared_ptr<AsyncOperation> asyncLoad;
  static inline Ref<LoadSceneManager> Instance;
  Ref<GameObject> FakeLoadingCh;
  Ref<RectTransform> progressBar;
  Ref<Text> progressText;
  Ref<Image> progressImage;  // taken from progressBar at creation
  Tween fillTween;
  MenuButtons buttons;

  static constexpr float kLoadStartWaitSeconds = 1;
  static constexpr float kTimedPanelSeconds = 8;
  static constexpr float kMenuReturnSeconds = 3;

  void Awake() override;
  void Start() override;
  void Update() override;

  void StartBtn();
  void OpenModeSelection();
  void BackFromModeSelection();
  void OpenTimeSelection();
  void BackFromTimeSelection();
  void OpenTablePanel();
  void BackFromTablePanel();
  void OpenChipPanel();
  void BackFromChipPanel();
  void FakeLoadCh(const Ref<GameObject>& temp);
  void FakeLoadCh_withoutAD(const Ref<GameObject>& temp);
  void FakeLoadMenu();
  void LoadScreen(const Ref<GameObject>& temp);
  void ShowAds();
  void Privacy();
  void BackSound();
  void NextSound();
  void ModeSound();

  static void Fields(FieldList<LoadSceneManager>& f);

 private:
  Routine LoadSceneAsync();
  Routine Load_Menu();
  Routine Load_Ch(Ref<GameObject> temp);
  Routine ShowAdsNextFrame();
  void WireButtons();
  bool isLoading_ = false;  // a second StartBtn does not start a second load
};

}  // namespace dz
