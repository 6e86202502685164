#include "flow/settings_panel.h"

#include <gtest/gtest.h>

#include "flow/hud_test_scene.h"
#include "platform/audio/audio_listener.h"
#include "support/audio_recording.h"
#include "platform/foundation/log.h"
#include "platform/content/settings.h"
#include "platform/ui/slider.h"
#include "support/game_world.h"

namespace dz {
namespace {

class SettingsPanelTest : public ::testing::Test {
 protected:
  Settings_Panel& panel() const { return scene->Get<Settings_Panel>("SettingsPanel"); }
  Slider& slider() const { return scene->Get<Slider>("SettingsPanel/Window/SensitivitySlider"); }
  void Open() {
    ASSERT_TRUE(scene->Click("SettingsButton"));
    world.engine().Step(1.0 / 60);  // the panel's first frame: Start runs
  }
  void Close() { ASSERT_TRUE(scene->Click("SettingsPanel/Window/CloseButton")); }
  void ExpectSound(bool on) const {
    EXPECT_EQ(panel().IsSoundOn, on);
    EXPECT_EQ(AudioListener::pause(), !on);
    EXPECT_EQ(scene->IsShown("SettingsPanel/Window/SoundButton/SoundOn"), on);
    EXPECT_EQ(scene->IsShown("SettingsPanel/Window/SoundButton/SoundOff"), !on);
  }

  AudioRecording audio;  // restores the process-wide listener pause
  test::GameWorld world;
  std::unique_ptr<test::HudScene> scene = std::make_unique<test::HudScene>(world.engine());
};

TEST_F(SettingsPanelTest, ChoicesLastAsLongAsThePanelAndNeverReachTheStore) {
  AudioListener::set_pause(true);  // whatever the listener was, the first opening turns sound on
  ASSERT_TRUE(world.prefs().Save());  // the backpack stores its weapons as the scene starts
  Open();
  ExpectSound(true);
  EXPECT_FLOAT_EQ(panel().Slider_Sensi_Value, 1);

  ASSERT_TRUE(scene->Click("SettingsPanel/Window/SoundButton"));
  ExpectSound(false);
  slider().set_value(2.5f);  // a drag: the change is saved at once
  EXPECT_FLOAT_EQ(panel().Slider_Sensi_Value, 2.5f);
  slider().SetValueWithoutNotify(0.5f);
  Close();  // closing saves the slider's value too
  EXPECT_FLOAT_EQ(panel().Slider_Sensi_Value, 0.5f);

  Open();  // no second inversion: the panel has started already
  ExpectSound(false);
  EXPECT_FLOAT_EQ(panel().Slider_Sensi_Value, 0.5f);
  Close();
  EXPECT_FALSE(world.prefs().HasUnsavedChanges());

  world.Restart();  // a new run of the gameplay scene starts from the scene's values
  scene = std::make_unique<test::HudScene>(world.engine());
  EXPECT_FALSE(panel().IsSoundOn);
  Open();
  ExpectSound(true);
  EXPECT_FLOAT_EQ(panel().Slider_Sensi_Value, 1);
  EXPECT_FLOAT_EQ(slider().value(), 1);
}

TEST_F(SettingsPanelTest, PrivacyButtonsOpenTheBuildsAddress) {
  const BuildSettings previous = BuildSettings::Current();
  BuildSettings settings;
  settings.privacyPolicyUrl = "https://example.org/privacy";
  BuildSettings::SetCurrent(settings);
  LogCapture log;
  Open();
  ASSERT_TRUE(scene->Click("SettingsPanel/Window/PrivacyButton"));
  ASSERT_TRUE(scene->Click("SettingsPanel/Window/CloseButton"));
  ASSERT_TRUE(scene->Click("PauseButton"));
  ASSERT_TRUE(scene->Click("PausePanel/Window/PrivacyButton"));
  EXPECT_EQ(log.Count("https://example.org/privacy"), 2);
  BuildSettings::SetCurrent(previous);
}

}  // namespace
}  // namespace dz
