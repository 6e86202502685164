#include "flow/auto_frame_rate_manager.h"

#include <gtest/gtest.h>

#include <string>

#include "flow/menu_test_scene.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/device/device.h"
#include "platform/foundation/log.h"

namespace dz {
namespace {

using Tier = AutoFrameRateManager::DeviceTier;

// Puts a device in force for one test and the previous one back afterwards.
class DeviceGuard {
 public:
  // The copy is taken before any Set, so the destructor restores the earlier device even when an
  // assertion ends the test early.
  DeviceGuard() : saved_(Device::Current()) {}
  ~DeviceGuard() { Device::SetCurrent(saved_); }
  void Set(int memoryMB, int processors, int refreshHz) {
    // Starts from the saved device, so fields not set here keep their values and repeated calls do
    // not build on each other.
    DeviceInfo info = saved_;
    info.systemMemoryMB = memoryMB;
    info.processorCount = processors;
    info.refreshRateHz = refreshHz;
    Device::SetCurrent(info);
  }

 private:
  DeviceInfo saved_;
};

class AutoFrameRateManagerTest : public ::testing::Test {
 protected:
  // A manager in a fresh scene, started by one frame.
  AutoFrameRateManager& StartManager(int manualTarget = 0) {
    auto& manager =
        engine.CreateObject("AutoFrameRateManager").AddComponent<AutoFrameRateManager>();
    // Has to be set before the Step below, which is when the manager decides. The default 0 means
    // no manual value.
    manager.manualTargetFrameRate = manualTarget;
    engine.Step(1.0 / 60);
    return manager;
  }
  // Declared first and therefore destroyed last, so the engine is torn down while the test's
  // device is still in force.
  DeviceGuard device;
  Engine engine;
  LogCapture log;
};

TEST_F(AutoFrameRateManagerTest, TierAndFrameRateFollowTheDevice) {
  // One weak figure is enough to lower the tier: 8192 MB with 4 processors is low-end, and 3072 MB
  // with 8 is mid-range. The display then caps the rate, so the 90 recommended for Ultra becomes
  // 60 on a 60 Hz screen.
  const struct {
    int memoryMB, processors, refreshHz;
    Tier tier;
    int recommended, finalFps;
  } cases[] = {
      {2048, 8, 60, Tier::LowEnd, 30, 30},    // memory decides first
      {8192, 4, 120, Tier::LowEnd, 30, 30},   // too few processors
      {2049, 5, 60, Tier::MidRange, 45, 45},  // just past both low-end limits
      {4096, 6, 60, Tier::MidRange, 45, 45},
      {3072, 8, 60, Tier::MidRange, 45, 45},
      {3073, 7, 60, Tier::HighEnd, 60, 60},
      {6144, 8, 120, Tier::HighEnd, 60, 60},
      {6145, 7, 120, Tier::Ultra, 90, 90},
      {8192, 8, 60, Tier::Ultra, 90, 60},  // never above the display
      {8192, 8, 0, Tier::Ultra, 90, 90},   // an unknown refresh rate clamps nothing
  };
  for (const auto& c : cases) {
    device.Set(c.memoryMB, c.processors, c.refreshHz);
    // Set to 1 so that the 0 checked below can only come from a change made during the start.
    QualitySettings::set_vSyncCount(1);
    // Emptied for each row, so the count of 1 below belongs to this device alone.
    log.Clear();
    AutoFrameRateManager& manager = StartManager();
    const std::string what =
        std::to_string(c.memoryMB) + " MB, " + std::to_string(c.processors) + " cores";
    EXPECT_EQ(manager.GetDeviceTier(), c.tier) << what;
    EXPECT_EQ(AutoFrameRateManager::GetFrameRateForTier(c.tier), c.recommended) << what;
    EXPECT_EQ(Application::targetFrameRate(), c.finalFps) << what;
    EXPECT_EQ(QualitySettings::vSyncCount(), 0) << what;
    const std::string line = fmt::format(
        "[AutoFrameRate] Device Tier: {}, Recommended: {}, Final: {}, Screen Refresh: {}Hz",
        AutoFrameRateManager::TierName(c.tier), c.recommended, c.finalFps, c.refreshHz);
    EXPECT_EQ(log.Count(line), 1) << what;
    Destroy(manager.gameObject());
  }
  // A value outside the enum falls back to 30, the same rate as the low-end tier.
  EXPECT_EQ(AutoFrameRateManager::GetFrameRateForTier(static_cast<Tier>(99)), 30);
}

TEST_F(AutoFrameRateManagerTest, ManualTargetIsClampedButLoggedAsAsked) {
  device.Set(2048, 4, 90);  // a low-end device: the manual value wins over the tier
  StartManager(120);
  // The 120 asked for is cut to the display's 90, while the log line still names 120.
  EXPECT_EQ(Application::targetFrameRate(), 90);
  EXPECT_TRUE(log.Contains(
      LogLevel::Message, "[AutoFrameRate] Manual override: 120 FPS (clamped to display refresh)"));
  EXPECT_FALSE(log.Contains("Device Tier"));
}

TEST_F(AutoFrameRateManagerTest, DecidesOnceAndSurvivesSceneChanges) {
  engine.scenes().SetBuildList({"Splash", "MainMenu"});
  engine.scenes().SetBuilder([](Engine&, const std::string&) { return true; });
  ASSERT_TRUE(engine.scenes().LoadImmediately("Splash"));
  device.Set(4096, 6, 60);
  AutoFrameRateManager& manager = StartManager();
  EXPECT_EQ(Application::targetFrameRate(), 45);

  SceneManager::LoadScene("MainMenu");
  engine.Step(1.0 / 60);                 // the load takes effect at the end of this frame
  Application::set_targetFrameRate(60);  // the new scene's loading screen asks for 60 as it starts
  engine.RunFrames(3);
  ASSERT_EQ(engine.FindObjectOfType<AutoFrameRateManager>(), &manager)
      << "it survived the scene change";
  EXPECT_EQ(Application::targetFrameRate(), 45) << "the device's rate holds in the new scene";
  EXPECT_EQ(log.Count("[AutoFrameRate]"), 1) << "not decided again";
}

// The shipped first scene holds the manager, and the device's rate holds in the menu and in
// play, although their loading screens and the gameplay hub ask for 60 as they start.
TEST(AutoFrameRateInTheGameTest, TheDevicesRateHoldsInEveryScene) {
  DeviceGuard device;
  device.Set(2048, 8, 60);  // LowEnd: 30
  test::ShippedGame game{"Splash"};
  EXPECT_NE(game.engine().FindObjectOfType<AutoFrameRateManager>(), nullptr);
  EXPECT_EQ(Application::targetFrameRate(), 30);
  game.RunFor(5.2);
  ASSERT_EQ(game.SceneName(), "MainMenu");
  EXPECT_EQ(Application::targetFrameRate(), 30);
  SceneManager::LoadScene("GamePlay");
  game.RunFor(0.1);
  ASSERT_EQ(game.SceneName(), "GamePlay");
  EXPECT_EQ(Application::targetFrameRate(), 30);
}

}  // namespace
}  // namespace dz
