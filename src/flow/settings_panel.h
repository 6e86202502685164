// Settings_Panel: the settings panel of the gameplay HUD: sound on/off, look sensitivity and
// the privacy link. Sound off pauses the whole audio output (AudioListener). The sound state
// lives as long as the panel does and starts again from the scene's value each time the
// gameplay scene is loaded; the look sensitivity is the player's choice and is kept in the
// preference store ("LookSensitivity"), so the look pad has it from the scene's start on.
#pragma once

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/touch_area.h"

namespace dz {

// The scene's buttons that call the panel's handlers; content cannot bind a click, so the
// panel wires them when it first wakes.
struct SettingsButtons {
  Ref<Button> sound;    // ToggleSoundBtn()
  Ref<Button> privacy;  // OpenPrivacyPolicy()

  static void Fields(FieldList<SettingsButtons>& f) {
    f("sound", &SettingsButtons::sound)("privacy", &SettingsButtons::privacy);
  }
};

class Settings_Panel : public Component {
 public:
  static constexpr const char* kLookSensitivityKey = "LookSensitivity";  // float

  Ref<GameObject> Onprefab;   // shown while sound is on
  Ref<GameObject> Offprefab;  // shown while sound is off
  Ref<Image> SoundTgl_img;    // not used
  Ref<Slider> Sensi_Slider;   // look sensitivity control
  Ref<TouchArea> lookPad;     // the HUD's look pad, which takes the sensitivity
  // Inverted once when the panel first starts, so the default false turns sound on.
  bool IsSoundOn = false;
  float Slider_Sensi_Value = 1;  // look sensitivity last applied
  SettingsButtons buttons;

  // Wires `buttons`, and the slider's changes to SaveSliderValue.
  void Awake() override;
  // The first time the panel is active: ToggleSoundBtn(), then ApplySliderValue().
  void Start() override;
  // Closing the panel keeps the slider's value: SaveSliderValue().
  void OnDisable() override;

  // Click sound; inverts IsSoundOn, shows the matching prefab and pauses the audio output
  // while sound is off.
  void ToggleSoundBtn();
  // Slider_Sensi_Value takes the slider's value and, when that changed it, the preference
  // store too; then ApplySliderValue().
  void SaveSliderValue();
  // Gives Slider_Sensi_Value to lookPad.
  void ApplySliderValue();
  // The sensitivity an earlier run stored, kept within the slider's range, becomes
  // Slider_Sensi_Value and the slider's value and goes to the look pad; without a stored one
  // nothing changes. The scene's HudWiring calls it as the scene starts, before the panel
  // first opens.
  void RestoreSliderValue();

  static void Fields(FieldList<Settings_Panel>& f);

 private:
  bool isSensitivityUnsaved_ = false;  // changed since the store last went to disk
};

// Opens the build's privacy-policy address (the one the main menu opens too).
void OpenPrivacyPolicy();

}  // namespace dz
