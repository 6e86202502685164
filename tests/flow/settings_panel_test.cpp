#include "flow/settings_panel.h"

#include <gtest/gtest.h>

#include <limits>

#include "flow/hud_test_scene.h"
#include "platform/audio/audio_listener.h"
#include "platform/content/settings.h"
#include "platform/foundation/log.h"
#include "platform/ui/slider.h"
#include "platform/ui/touch_area.h"
#include "support/audio_recording.h"
#include "support/game_world.h"

namespace dz {
namespace {

class SettingsPanelTest : public ::testing::Test {
 protected:
  Settings_Panel& panel() const { return scene->Get<Settings_Panel>("SettingsPanel"); }
  Slider& slider() const { return scene->Get<Slider>("SettingsPanel/Window/SensitivitySlider"); }
  float padSensitivity() const {
    return scene->Get<TouchArea>("PlayerControls/LookPad").sensitivity;
  }
  void Open() {
    ASSERT_TRUE(scene->Click("SettingsButton"));
    world.engine().Step(1.0 / 60);  // the panel's first frame: Start runs
  }
  void Close() { ASSERT_TRUE(scene->Click("SettingsPanel/Window/CloseButton")); }
  // A new run of the gameplay scene on the same data folder; what was not saved is lost.
  void Restart() {
    scene.reset();
    world.Restart();
    scene = std::make_unique<test::HudScene>(world.engine());
  }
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

TEST_F(SettingsPanelTest, TheSoundChoiceLastsAsLongAsThePanelAndNeverReachesTheStore) {
  AudioListener::set_pause(true);  // whatever the listener was, the first opening turns sound on
  ASSERT_TRUE(world.prefs().Save());  // the scene's start stores the backpack's weapons, the cash
  Open();
  ExpectSound(true);
  ASSERT_TRUE(scene->Click("SettingsPanel/Window/SoundButton"));
  ExpectSound(false);
  Close();
  Open();  // no second inversion: the panel has started already
  ExpectSound(false);
  Close();
  EXPECT_FALSE(world.prefs().HasUnsavedChanges());

  Restart();  // a new run of the gameplay scene starts from the scene's value
  EXPECT_FALSE(panel().IsSoundOn);
  Open();
  ExpectSound(true);
}

TEST_F(SettingsPanelTest, TheLookSensitivityDrivesTheLookPadAndIsKeptForTheNextRun) {
  EXPECT_FLOAT_EQ(padSensitivity(), 1);
  Open();
  EXPECT_FLOAT_EQ(panel().Slider_Sensi_Value, 1);
  slider().set_value(2.5f);  // a drag: the change applies at once
  EXPECT_FLOAT_EQ(panel().Slider_Sensi_Value, 2.5f);
  EXPECT_FLOAT_EQ(padSensitivity(), 2.5f);
  slider().SetValueWithoutNotify(0.5f);
  Close();  // closing takes the slider's value too, and writes it down
  EXPECT_FLOAT_EQ(panel().Slider_Sensi_Value, 0.5f);
  EXPECT_FLOAT_EQ(padSensitivity(), 0.5f);

  Restart();
  EXPECT_FLOAT_EQ(padSensitivity(), 0.5f);  // before the panel was ever opened
  Open();
  EXPECT_FLOAT_EQ(slider().value(), 0.5f);
  EXPECT_FLOAT_EQ(panel().Slider_Sensi_Value, 0.5f);
  EXPECT_FLOAT_EQ(padSensitivity(), 0.5f);
}

TEST_F(SettingsPanelTest, AStoredSensitivityOutsideTheSlidersRangeIsKeptWithinIt) {
  const struct {
    float stored;
    float applied;
  } cases[] = {
      {50, 3},        // the slider's maximum
      {0.01f, 0.2f},  // its minimum
      {-4, 1},        // nonsense: the scene's value stays
      {std::numeric_limits<float>::quiet_NaN(), 1},
      {std::numeric_limits<float>::infinity(), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    world.prefs().SetFloat(Settings_Panel::kLookSensitivityKey, c.stored);
    ASSERT_TRUE(world.prefs().Save());
    Restart();
    EXPECT_FLOAT_EQ(padSensitivity(), c.applied);
    Open();
    EXPECT_FLOAT_EQ(slider().value(), c.applied);
    Close();
  }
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
