/*
 * Turns the settings controls into running state: a sound flag that pauses the audio output, and a
 * look sensitivity copied from the slider to the look pad. Awake binds the controls and Start
 * applies the scene's values. Slider changes and closing the panel both go through
 * SaveSliderValue, which updates the preference store in memory, while OnDisable writes it to
 * disk. RestoreSliderValue works the other way, from the store to the slider and pad.
 */
#include "flow/settings_panel.h"

#include <cmath>

#include "hud/ui_handler.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/component_registry.h"
#include "platform/foundation/log.h"
#include "platform/content/settings.h"
#include "platform/device/system_calls.h"
#include "platform/storage/prefs.h"

namespace dz {

void OpenPrivacyPolicy() {
  const std::string& url = BuildSettings::Current().privacyPolicyUrl;
  if (url.empty()) {
    Log::Warning("Privacy policy: no address in the build settings.");
    return;
  }
  Log::Message("Opening privacy policy: " + url);
  SystemCalls::OpenURL(url);  // the desktop's browser in the window; a log line otherwise
}

void Settings_Panel::Awake() {
  // The callbacks hold a Ref rather than `this`, and look it up on each click or change, so one
  // that fires after the panel is gone does nothing.
  Ref<Settings_Panel> self(this);
  if (Button* sound = buttons.sound.get()) {
    sound->onClick.Add([self] {
      if (Settings_Panel* panel = self.get()) panel->ToggleSoundBtn();
    });
  }
  if (Button* privacy = buttons.privacy.get()) privacy->onClick.Add([] { OpenPrivacyPolicy(); });
  if (Slider* slider = Sensi_Slider.get()) {
    slider->onValueChanged.Add([self](float) {
      if (Settings_Panel* panel = self.get()) panel->SaveSliderValue();
    });
  }
}

void Settings_Panel::Start() {
  // Start takes the same path as a click, so a scene value of true would start the panel with
  // sound off.
  ToggleSoundBtn();
  ApplySliderValue();
}

void Settings_Panel::OnDisable() {
  // This must come first, because it sets the unsaved flag tested below. The flag clears only when
  // the write succeeds, so a failed write is tried again at the next close.
  SaveSliderValue();
  // A closed panel is a good moment to write the choice down: a drag changes it many times.
  if (isSensitivityUnsaved_ && Prefs::Save()) isSensitivityUnsaved_ = false;
}

void Settings_Panel::ToggleSoundBtn() {
  PlayClickSound();
  IsSoundOn = !IsSoundOn;
  if (GameObject* on = Onprefab.get()) on->SetActive(IsSoundOn);
  if (GameObject* off = Offprefab.get()) off->SetActive(!IsSoundOn);
  AudioListener::set_pause(!IsSoundOn);
}

void Settings_Panel::SaveSliderValue() {
  // An unchanged value skips the store, so closing an untouched panel causes no disk write.
  if (Slider* slider = Sensi_Slider.get(); slider && slider->value() != Slider_Sensi_Value) {
    Slider_Sensi_Value = slider->value();
    Prefs::SetFloat(kLookSensitivityKey, Slider_Sensi_Value);
    isSensitivityUnsaved_ = true;
  }
  ApplySliderValue();
}

void Settings_Panel::ApplySliderValue() {
  if (TouchArea* pad = lookPad.get()) pad->sensitivity = Slider_Sensi_Value;
}

void Settings_Panel::RestoreSliderValue() {
  if (!Prefs::HasKey(kLookSensitivityKey)) return;
  float stored = Prefs::GetFloat(kLookSensitivityKey, Slider_Sensi_Value);
  // NaN and infinity are rejected here along with negatives; zero is accepted.
  if (!std::isfinite(stored) || stored < 0) {
    Log::Warning("Settings: the stored look sensitivity is no usable number; the scene's "
                 "value stays.");
    return;
  }
  if (Slider* slider = Sensi_Slider.get()) {
    // Notifying here would run SaveSliderValue and mark the value just read as unsaved.
    slider->SetValueWithoutNotify(stored);
    stored = slider->value();  // within the slider's range
  }
  Slider_Sensi_Value = stored;
  ApplySliderValue();
}

void Settings_Panel::Fields(FieldList<Settings_Panel>& f) {
  f("Onprefab", &Settings_Panel::Onprefab)("Offprefab", &Settings_Panel::Offprefab)(
      "SoundTgl_img", &Settings_Panel::SoundTgl_img)("Sensi_Slider", &Settings_Panel::Sensi_Slider)(
      "lookPad", &Settings_Panel::lookPad)(
      "IsSoundOn", &Settings_Panel::IsSoundOn)(
      "Slider_Sensi_Value", &Settings_Panel::Slider_Sensi_Value)("buttons",
                                                                 &Settings_Panel::buttons);
}

DZ_REGISTER_COMPONENT(Settings_Panel);

}  // namespace dz
