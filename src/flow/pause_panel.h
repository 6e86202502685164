// PausePanel: the buttons of the gameplay pause panel (settings, resume, back to the menu,
// retry, next, privacy, the controls page). The win and lose screens carry one too, for their
// retry, next and menu buttons. Leaving goes through a loading screen whose own component
// changes scene.
#pragma once

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "flow/help_page.h"
#include "platform/ui/button.h"

namespace dz {

// The scene's buttons that call the panel's handlers; content cannot bind a click, so the
// panel wires them when it first wakes. Any may be left empty.
struct PauseButtons {
  Ref<Button> settings;  // Settings()
  Ref<Button> resume;    // Resume()
  Ref<Button> menu;      // FakeLoadMenu()
  Ref<Button> retry;     // Retry()
  Ref<Button> next;      // Next()
  Ref<Button> privacy;   // PrivacyURL()
  Ref<Button> help;      // ShowHelp()

  static void Fields(FieldList<PauseButtons>& f) {
    f("settings", &PauseButtons::settings)("resume", &PauseButtons::resume)(
        "menu", &PauseButtons::menu)("retry", &PauseButtons::retry)("next", &PauseButtons::next)(
        "privacy", &PauseButtons::privacy)("help", &PauseButtons::help);
  }
};

class PausePanel : public Component {
 public:
  Ref<GameObject> Loading;            // a loading screen that leaves for the menu
  Ref<GameObject> loadingToGameplay;  // a loading screen that reloads the gameplay scene
  Ref<HelpPage> Help;                 // the controls page, inside the panel
  PauseButtons buttons;

  void Awake() override;     // wires `buttons`
  void OnEnable() override;  // the panel opens on its own page, the controls page closed

  // Each plays the click sound first.
  void Settings();      // GoSettingFromPause() of the HUD
  void Resume();        // ResumeGame() of the HUD
  void FakeLoadMenu();  // ends the pause (time scale 1), shows Loading
  void Retry();         // ends the pause (time scale 1), shows loadingToGameplay
  void Next();          // the same as Retry()
  void PrivacyURL();
  void ShowHelp();  // opens the controls page

  static void Fields(FieldList<PausePanel>& f) {
    f("Loading", &PausePanel::Loading)("loadingToGameplay", &PausePanel::loadingToGameplay)(
        "Help", &PausePanel::Help)("buttons", &PausePanel::buttons);
  }

 private:
  void Bind(const Ref<Button>& button, void (PausePanel::*handler)());
  static void EndPause();
};

}  // namespace dz
