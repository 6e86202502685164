/*
 * Checks how a settings record and a description of the device are turned into advert switches.
 * Small builders make the settings, the entries and the device, so that a case states only what
 * matters to it; CheckDevice then makes the choice, and the outcome is read from switches() and
 * the captured log. Further tests cover an unknown battery level, the list of low-end models,
 * which is handed over before CheckDevice runs, and the conversion of the text form into the typed
 * record.
 */
#include "analytics/device_settings_manager.h"

#include <gtest/gtest.h>

#include "platform/device/device.h"
#include "platform/foundation/log.h"
#include "support/game_world.h"

namespace dz {
namespace {

// The delay is a separate argument because it marks the block: with 1, 3 and 5 in Settings(), the
// resulting adDelay tells which block it came from.
AdsControl Switches(bool on, int delay) {
  AdsControl c;
  c.AdDelay = delay;
  c.banner = c.adaptiveBanner = c.native = c.staticAd = c.interstitialAd = on;
  c.RewardedAd = c.RewardedInterstitialAd = c.MediationAppOpenAd = c.AdmobAppOpenAd = on;
  return c;
}

// all devices: everything on, delay 1; low end: everything off, delay 3; limited: off, 5.
DeviceSettings Settings(std::vector<AndroidDevice> entries) {
  DeviceSettings s;
  s.androidSettings = std::move(entries);
  s.allDevicesSettings = Switches(true, 1);
  s.lowEndDeviceSettings = Switches(false, 3);
  s.limitadsettings = Switches(false, 5);
  return s;
}

// The thresholds keep their defaults; a case chooses only what low memory leads to.
AndroidDevice Entry(AndroidOS os, DeviceLowMemorySettings onLowMemory) {
  AndroidDevice d;
  d.os = os;
  d.deviceHardware.onLowMemorySettings = onLowMemory;
  return d;
}

// Graphics memory and battery are the same for every phone (4096 MB, 90 %), so in the cases below
// the system name and the system memory make the difference.
DeviceInfo Phone(const char* os, int memoryMB) {
  DeviceInfo d;
  d.operatingSystem = os;
  d.systemMemoryMB = memoryMB;
  d.graphicsMemoryMB = 4096;
  d.batteryLevel = 0.9f;
  return d;
}

TEST(DeviceSettingsManagerTest, TheDeviceDecidesWhichSwitchesApply) {
  constexpr DeviceLowMemorySettings kLowEnd{true, false};
  constexpr DeviceLowMemorySettings kBoth{true, true};
  struct Case {
    const char* name;
    std::vector<AndroidDevice> entries;
    DeviceInfo device;
    bool isLowEnd, isLimited;
    bool adaptiveBanner;  // left by the all-devices step
    int adDelay;
    const char* line;
  };
  // Memory equal to the threshold already counts as low (2048 MB). Low end alone switches the
  // adaptive banner off but leaves adDelay at 1, so the 3 of the low-end block is expected
  // nowhere; limited adverts bring their own 5. In the last case the first matching entry asks for
  // nothing, so the low-end result shows that the search goes on past it.
  const Case cases[] = {
      {"3000 MB is above the threshold", {Entry(AndroidOS::Android_12, kLowEnd)},
       Phone("Android OS 12 / API-31", 3000), false, false, true, 1, "Android OS 12 Detected"},
      {"2048 MB exactly is low", {Entry(AndroidOS::Android_12, kLowEnd)},
       Phone("Android OS 12 / API-31", 2048), true, false, false, 1, "Android OS 12 Has low Ram"},
      {"low end and limited keeps the limited switches", {Entry(AndroidOS::Android_10, kBoth)},
       Phone("Android OS 10 / API-29", 1024), true, true, false, 5, "Applying limit Ads Settings"},
      {"Android 12 matches no Android 10 entry", {Entry(AndroidOS::Android_10, kLowEnd)},
       Phone("Android OS 12 / API-31", 1024), false, false, true, 1, "applied all settings"},
      {"no match falls back to Any", {Entry(AndroidOS::Android_9_0, kLowEnd), Entry(AndroidOS::Any, kLowEnd)},
       Phone("Linux 6.1", 1024), true, false, false, 1, "Any Has low Ram than threshold"},
      {"every matching entry is processed",
       {Entry(AndroidOS::Android_12, {false, false}), Entry(AndroidOS::Android_12, kLowEnd)},
       Phone("Android OS 12 / API-31", 1024), true, false, false, 1, "Applying Low End Settings"},
  };
  for (const Case& c : cases) {
    test::GameWorld world;
    auto& manager = world.engine().CreateObject("Settings").AddComponent<DeviceSettingsManager>();
    LogCapture log;
    manager.CheckDevice(Settings(c.entries), c.device);
    EXPECT_EQ(manager.switches().isLowEndDevice, c.isLowEnd) << c.name;
    EXPECT_EQ(manager.switches().limitAds, c.isLimited) << c.name;
    EXPECT_EQ(manager.switches().showAdaptiveBannerAd, c.adaptiveBanner) << c.name;
    EXPECT_EQ(manager.switches().adDelay, c.adDelay) << c.name;
    // The plain banner goes off only when the device is both low end and limited. With low end
    // alone it stays on, although the low-end block has it off.
    EXPECT_EQ(manager.switches().showBannerAd, !(c.isLowEnd && c.isLimited)) << c.name;
    EXPECT_TRUE(log.Contains(c.line)) << c.name;
    EXPECT_TRUE(manager.showProperity) << c.name;
  }
}

TEST(DeviceSettingsManagerTest, AnUnknownBatteryIsNotALowOne) {
  test::GameWorld world;
  auto& manager = world.engine().CreateObject("Settings").AddComponent<DeviceSettingsManager>();
  AndroidDevice any = Entry(AndroidOS::Any, {});
  any.deviceHardware.onLowBatterySettings = {false, true};
  DeviceInfo desktop = Phone("Linux 6.1", 16000);
  // Compared as a plain number, -1 would fall below any percentage and limit the adverts, so an
  // unknown level has to be left out of the comparison.
  desktop.batteryLevel = -1;
  manager.CheckDevice(Settings({any}), desktop);
  EXPECT_FALSE(manager.switches().limitAds);
  desktop.batteryLevel = 0.2f;  // 20 % is at the threshold
  manager.CheckDevice(Settings({any}), desktop);
  EXPECT_TRUE(manager.switches().limitAds);
}

// The fetched low-end list is applied: a listed model counts as a low-end device whatever its
// hardware; a list that cannot be read keeps the one in force.
TEST(DeviceSettingsManagerTest, AListedModelIsALowEndDevice) {
  // "[1" is broken JSON, while {"Devices": 5} parses but holds no list; both leave the earlier
  // list in place. An empty array is a proper list, so it does replace the earlier one and the
  // phone is no longer listed.
  const struct {
    const char* name;
    std::vector<const char*> fetched;  // texts handed over in turn
    bool isLowEnd;
  } cases[] = {
      {"listed", {R"({"Devices": ["Other", "Pebblefone Go 2"]})"}, true},
      {"not listed", {R"({"Devices": ["Other"]})"}, false},
      {"an unreadable text keeps the list", {R"({"Devices": ["Pebblefone Go 2"]})", "[1"}, true},
      {"a list of the wrong kind keeps it", {R"({"Devices": ["Pebblefone Go 2"]})", R"({"Devices": 5})"}, true},
      {"a later list replaces it", {R"({"Devices": ["Pebblefone Go 2"]})", R"({"Devices": []})"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::GameWorld world;
    auto& manager = world.engine().CreateObject("Settings").AddComponent<DeviceSettingsManager>();
    for (const char* text : c.fetched) manager.ApplyLowEndDevices(text);
    DeviceInfo phone = Phone("Android OS 12 / API-31", 8000);  // hardware far above the thresholds
    phone.deviceModel = "Pebblefone Go 2";
    LogCapture log;
    manager.CheckDevice(Settings({Entry(AndroidOS::Android_12, {})}), phone);
    EXPECT_EQ(manager.switches().isLowEndDevice, c.isLowEnd);
    EXPECT_EQ(log.Contains("Pebblefone Go 2 Is A Listed Low End Device"), c.isLowEnd);
  }
}

TEST(DeviceSettingsManagerTest, TheTextFormReadsNamesAndNumbersAndSkipsUnknownSystems) {
  // The first entry gives the battery threshold twice, and the outer 30 wins over the nested 99. A
  // system can be given by name or by number, so 11 is read as Android_12. The unknown name
  // Android_99 is dropped with a warning, which leaves two of the three entries.
  const auto text = nlohmann::json::parse(R"({
    "platform": 0,
    "androidSettings": [
      {"os": "Android_10", "deviceHardware": {"threshold_SystemMemory": 1000, "threshold_BatteryLevel": 99},
       "threshold_BatteryLevel": 30},
      {"os": 11, "deviceHardware": {}},
      {"os": "Android_99", "deviceHardware": {}}
    ],
    "allDevicesSettings": {"AdDelay": 7, "banner": false}
  })").get<DeviceSettingsJson>();
  LogCapture log;
  const DeviceSettings typed = ToDeviceSettings(text);
  ASSERT_EQ(typed.androidSettings->size(), 2u);
  EXPECT_EQ((*typed.androidSettings)[0].os, AndroidOS::Android_10);
  EXPECT_EQ((*typed.androidSettings)[0].deviceHardware.threshold_SystemMemory, 1000);
  EXPECT_EQ((*typed.androidSettings)[0].deviceHardware.threshold_BatteryLevel, 30);
  EXPECT_EQ((*typed.androidSettings)[1].os, AndroidOS::Android_12);
  EXPECT_EQ(typed.allDevicesSettings.AdDelay, 7);
  EXPECT_FALSE(typed.allDevicesSettings.banner);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Android_99"));
  // Back to text and read again: the same record.
  const DeviceSettings again = ToDeviceSettings(nlohmann::json(typed).get<DeviceSettingsJson>());
  // Comparing the JSON forms covers every field that is written out, without naming them one by
  // one.
  EXPECT_EQ(nlohmann::json(again), nlohmann::json(typed));
}

}  // namespace
}  // namespace dz
