/*
 * Converts device settings between JSON, the text records and the typed records. Reading goes from
 * JSON to DeviceSettingsJson and then through ToDeviceSettings, which resolves the OS and platform
 * names; writing takes the same path backwards. The name tables serve both directions, so their
 * order has to follow the enums. Fields absent from the JSON keep the defaults of the structs,
 * while a value that cannot be converted throws to the caller.
 */
#include "analytics/device_settings.h"

#include <fmt/format.h>

#include <array>
#include <charconv>

#include "platform/foundation/log.h"

namespace dz {
namespace {

// Indexed by the enum's value, so the entries must stand in the order of AndroidOS. A name
// inserted in one place alone would shift each member after it.
constexpr std::array kAndroidNames = {"Any",         "Android_5_0", "Android_5_1", "Android_6_0",
                                      "Android_7_0", "Android_7_1", "Android_8_0", "Android_8_1",
                                      "Android_9_0", "Android_10",  "Android_11",  "Android_12"};
constexpr std::array kIosNames = {"Any", "IOS_11", "IOS_12", "IOS_13", "IOS_14", "IOS_15", "IOS_16"};
constexpr std::array kDeviceTypeNames = {"Android", "Ios"};

// Finds the enum value for a text, trying the names first and then a decimal index. The index is
// the position in the table and not the OS version: "10" gives Android_11, since "Any" takes
// position 0, and "12" is out of range for the twelve Android names.
template <size_t N>
std::optional<int> ParseMember(const std::array<const char*, N>& names, const std::string& text) {
  for (size_t i = 0; i < N; ++i) {
    if (text == names[i]) return static_cast<int>(i);
  }
  int number = -1;
  // from_chars stops at the first character that is no digit, so the test below also demands that
  // the whole text was used: "9x" parses as 9 but is refused. Empty text reports an error and is
  // refused too.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (ec == std::errc{} && end == text.data() + text.size() && number >= 0 &&
      number < static_cast<int>(N)) {
    return number;
  }
  return std::nullopt;
}

// Reads key into out when present; a value of the wrong type throws, and the caller treats
// the whole record as unreadable.
template <class T>
void Read(const nlohmann::json& j, const char* key, T& out) {
  // A missing or null key leaves out as it was, which is how the struct defaults survive. Nested
  // records are filled in place, so a partial one changes just the fields it names.
  if (const auto found = j.find(key); found != j.end() && !found->is_null()) found->get_to(out);
}

// "os" and "platform" may be names or numbers in the text form.
void ReadNameOrNumber(const nlohmann::json& j, const char* key, std::string& out) {
  const auto found = j.find(key);
  if (found == j.end()) return;
  // Numbers become text here so that ParseMember handles both spellings: 9 and "9" both end as
  // Android_10. Unlike Read, this does not skip null; null, a fraction or a boolean makes the
  // string conversion throw.
  out = found->is_number_integer() ? std::to_string(found->get<int>()) : found->get<std::string>();
}

}  // namespace

void to_json(nlohmann::json& j, const DeviceLowMemorySettings& s) {
  j = {{"lowEndDevice", s.lowEndDevice}, {"limitAds", s.limitAds}};
}
void from_json(const nlohmann::json& j, DeviceLowMemorySettings& s) {
  Read(j, "lowEndDevice", s.lowEndDevice);
  Read(j, "limitAds", s.limitAds);
}

void to_json(nlohmann::json& j, const DeviceHardwareSettings& s) {
  j = {{"threshold_SystemMemory", s.threshold_SystemMemory},
       {"onLowMemorySettings", s.onLowMemorySettings},
       {"threshold_GraphicsMemory", s.threshold_GraphicsMemory},
       {"onlowGraphicsMemorySettings", s.onlowGraphicsMemorySettings},
       {"threshold_BatteryLevel", s.threshold_BatteryLevel},
       {"onLowBatterySettings", s.onLowBatterySettings}};
}
void from_json(const nlohmann::json& j, DeviceHardwareSettings& s) {
  // For example, a record holding just a threshold_SystemMemory of 3072 raises that limit and
  // leaves graphics memory at 512 and battery at 20.
  Read(j, "threshold_SystemMemory", s.threshold_SystemMemory);
  Read(j, "onLowMemorySettings", s.onLowMemorySettings);
  Read(j, "threshold_GraphicsMemory", s.threshold_GraphicsMemory);
  Read(j, "onlowGraphicsMemorySettings", s.onlowGraphicsMemorySettings);
  Read(j, "threshold_BatteryLevel", s.threshold_BatteryLevel);
  Read(j, "onLowBatterySettings", s.onLowBatterySettings);
}

void to_json(nlohmann::json& j, const AdsControl& s) {
  j = {{"AdDelay", s.AdDelay},
       {"firstAppOpenAdSession", s.firstAppOpenAdSession},
       {"showAppOpenAfterEveryAd", s.showAppOpenAfterEveryAd},
       {"banner", s.banner},
       {"adaptiveBanner", s.adaptiveBanner},
       {"native", s.native},
       {"staticAd", s.staticAd},
       {"interstitialAd", s.interstitialAd},
       {"RewardedAd", s.RewardedAd},
       {"RewardedInterstitialAd", s.RewardedInterstitialAd},
       {"MediationAppOpenAd", s.MediationAppOpenAd},
       {"AdmobAppOpenAd", s.AdmobAppOpenAd}};
}
void from_json(const nlohmann::json& j, AdsControl& s) {
  // An absent switch is not an off switch: {"banner": false} turns off the banner alone, and the
  // other formats stay on with AdDelay at 1.
  Read(j, "AdDelay", s.AdDelay);
  Read(j, "firstAppOpenAdSession", s.firstAppOpenAdSession);
  Read(j, "showAppOpenAfterEveryAd", s.showAppOpenAfterEveryAd);
  Read(j, "banner", s.banner);
  Read(j, "adaptiveBanner", s.adaptiveBanner);
  Read(j, "native", s.native);
  Read(j, "staticAd", s.staticAd);
  Read(j, "interstitialAd", s.interstitialAd);
  Read(j, "RewardedAd", s.RewardedAd);
  Read(j, "RewardedInterstitialAd", s.RewardedInterstitialAd);
  Read(j, "MediationAppOpenAd", s.MediationAppOpenAd);
  Read(j, "AdmobAppOpenAd", s.AdmobAppOpenAd);
}

void to_json(nlohmann::json& j, const DeviceJson& s) {
  j = {{"os", s.os},
       {"deviceHardware", s.deviceHardware},
       {"threshold_BatteryLevel", s.threshold_BatteryLevel}};
}
void from_json(const nlohmann::json& j, DeviceJson& s) {
  ReadNameOrNumber(j, "os", s.os);
  Read(j, "deviceHardware", s.deviceHardware);
  // Kept apart from the threshold inside deviceHardware until ToDeviceSettings merges the two.
  Read(j, "threshold_BatteryLevel", s.threshold_BatteryLevel);
}

void to_json(nlohmann::json& j, const DeviceSettingsJson& s) {
  j = {{"platform", s.platform},
       {"androidSettings", s.androidSettings},
       {"iosSettings", s.iosSettings},
       {"allDevicesSettings", s.allDevicesSettings},
       {"lowEndDeviceSettings", s.lowEndDeviceSettings},
       {"limitadsettings", s.limitadsettings},
       {"lowMemorySettings", s.lowMemorySettings}};
}
void from_json(const nlohmann::json& j, DeviceSettingsJson& s) {
  ReadNameOrNumber(j, "platform", s.platform);
  Read(j, "androidSettings", s.androidSettings);
  Read(j, "iosSettings", s.iosSettings);
  Read(j, "allDevicesSettings", s.allDevicesSettings);
  Read(j, "lowEndDeviceSettings", s.lowEndDeviceSettings);
  Read(j, "limitadsettings", s.limitadsettings);
  Read(j, "lowMemorySettings", s.lowMemorySettings);
}

void to_json(nlohmann::json& j, const DeviceSettings& s) {
  // The record is built in text form first and serialised by that type's to_json, so the key names
  // are written in one place.
  DeviceSettingsJson text;
  text.platform = kDeviceTypeNames[static_cast<size_t>(s.platform)];
  // A missing list is written as an empty array, so the difference between missing and empty does
  // not survive a round trip.
  for (const AndroidDevice& d : s.androidSettings.value_or(std::vector<AndroidDevice>{})) {
    // The battery threshold is written at both levels because reading takes the outer one; without
    // it a saved value of 35 would come back as 20.
    text.androidSettings.push_back(
        {AndroidOSName(d.os), d.deviceHardware, d.deviceHardware.threshold_BatteryLevel});
  }
  for (const IOSDevice& d : s.iosSettings.value_or(std::vector<IOSDevice>{})) {
    text.iosSettings.push_back(
        {IOSOSName(d.os), d.deviceHardware, d.deviceHardware.threshold_BatteryLevel});
  }
  text.allDevicesSettings = s.allDevicesSettings;
  text.lowEndDeviceSettings = s.lowEndDeviceSettings;
  text.limitadsettings = s.limitadsettings;
  text.lowMemorySettings = s.lowMemorySettings;
  j = text;
}
void from_json(const nlohmann::json& j, DeviceSettings& s) {
  // The right side is finished before the assignment, so an exception leaves s unchanged.
  s = ToDeviceSettings(j.get<DeviceSettingsJson>());
}

void to_json(nlohmann::json& j, const LowEndDevicesRoot& s) { j = {{"Devices", s.Devices}}; }
// A list that is present replaces the old one as a whole; names are not merged.
void from_json(const nlohmann::json& j, LowEndDevicesRoot& s) { Read(j, "Devices", s.Devices); }

std::optional<AndroidOS> ParseAndroidOS(const std::string& text) {
  const std::optional<int> member = ParseMember(kAndroidNames, text);
  return member ? std::optional(static_cast<AndroidOS>(*member)) : std::nullopt;
}
std::optional<IOSOS> ParseIOSOS(const std::string& text) {
  const std::optional<int> member = ParseMember(kIosNames, text);
  return member ? std::optional(static_cast<IOSOS>(*member)) : std::nullopt;
}
std::optional<DeviceType> ParseDeviceType(const std::string& text) {
  const std::optional<int> member = ParseMember(kDeviceTypeNames, text);
  return member ? std::optional(static_cast<DeviceType>(*member)) : std::nullopt;
}
// The index is unchecked: os must be a real member, as the Parse functions guarantee for their
// results.
const char* AndroidOSName(AndroidOS os) { return kAndroidNames[static_cast<size_t>(os)]; }
const char* IOSOSName(IOSOS os) { return kIosNames[static_cast<size_t>(os)]; }

DeviceSettings ToDeviceSettings(const DeviceSettingsJson& text) {
  DeviceSettings typed;
  // An unknown platform keeps the default, Android, without a warning; unlike an OS entry it
  // cannot be left out.
  if (std::optional<DeviceType> platform = ParseDeviceType(text.platform)) {
    typed.platform = *platform;
  }
  // Engaged even when the text has no entries, so a converted record never reports its Android
  // list as missing.
  typed.androidSettings.emplace();
  for (const DeviceJson& entry : text.androidSettings) {
    AndroidDevice device;
    std::optional<AndroidOS> os = ParseAndroidOS(entry.os);
    if (!os) {
      // Taken as Any it would apply its settings to every device: left out instead.
      Log::Warning(fmt::format("Unknown Android OS '{}' in the device settings; entry skipped", entry.os));
      continue;
    }
    device.os = *os;
    device.deviceHardware = entry.deviceHardware;
    // Must follow the copy of deviceHardware, which would otherwise overwrite it. The outer value
    // wins even when it was absent from the JSON: with 35 inside and nothing outside, the result
    // is the outer default of 20.
    device.deviceHardware.threshold_BatteryLevel = entry.threshold_BatteryLevel;
    typed.androidSettings->push_back(device);
  }
  typed.iosSettings.emplace();
  for (const DeviceJson& entry : text.iosSettings) {
    IOSDevice device;
    std::optional<IOSOS> os = ParseIOSOS(entry.os);
    // Skipped for the same reason as an unknown Android entry: the device would keep its default
    // OS, Any.
    if (!os) {
      Log::Warning(fmt::format("Unknown iOS '{}' in the device settings; entry skipped", entry.os));
      continue;
    }
    device.os = *os;
    device.deviceHardware = entry.deviceHardware;
    device.deviceHardware.threshold_BatteryLevel = entry.threshold_BatteryLevel;
    typed.iosSettings->push_back(device);
  }
  // The four switch profiles have the same type in both forms and need no conversion.
  typed.allDevicesSettings = text.allDevicesSettings;
  typed.lowEndDeviceSettings = text.lowEndDeviceSettings;
  typed.limitadsettings = text.limitadsettings;
  typed.lowMemorySettings = text.lowMemorySettings;
  return typed;
}

}  // namespace dz
