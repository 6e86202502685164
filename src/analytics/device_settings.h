// The device-settings records: hardware thresholds per operating system and the advert
// switches to apply, in their JSON text form (DeviceSettingsJson, whose "os" and "platform"
// are names or numbers) and their typed form (DeviceSettings). JSON keys are the field names.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace dz {

enum class DeviceType { Android, Ios };
enum class AndroidOS {
  Any, Android_5_0, Android_5_1, Android_6_0, Android_7_0, Android_7_1, Android_8_0,
  Android_8_1, Android_9_0, Android_10, Android_11, Android_12,
};
enum class IOSOS { Any, IOS_11, IOS_12, IOS_13, IOS_14, IOS_15, IOS_16 };

struct DeviceLowMemorySettings {
  bool lowEndDevice = false;
  bool limitAds = false;
};

struct DeviceHardwareSettings {
  int threshold_SystemMemory = 2048;  // MB
  DeviceLowMemorySettings onLowMemorySettings;
  int threshold_GraphicsMemory = 512;  // MB
  DeviceLowMemorySettings onlowGraphicsMemorySettings;
  int threshold_BatteryLevel = 20;  // percent
  DeviceLowMemorySettings onLowBatterySettings;
};

struct AdsControl {
  int AdDelay = 1;
  int firstAppOpenAdSession = 2;
  bool showAppOpenAfterEveryAd = false;
  bool banner = true;
  bool adaptiveBanner = true;
  bool native = true;
  bool staticAd = true;
  bool interstitialAd = true;
  bool RewardedAd = true;
  bool RewardedInterstitialAd = true;
  bool MediationAppOpenAd = true;
  bool AdmobAppOpenAd = true;
};

struct DeviceJson {
  std::string os;  // an AndroidOS or IOSOS member, by name or number
  DeviceHardwareSettings deviceHardware;
  int threshold_BatteryLevel = 20;  // replaces the one inside deviceHardware
};

struct DeviceSettingsJson {
  std::string platform;  // a DeviceType member, by name or number
  std::vector<DeviceJson> androidSettings;
  std::vector<DeviceJson> iosSettings;
  AdsControl allDevicesSettings;
  AdsControl lowEndDeviceSettings;
  AdsControl limitadsettings;
  AdsControl lowMemorySettings;  // carried along; not applied
};

struct AndroidDevice {
  AndroidOS os = AndroidOS::Any;
  DeviceHardwareSettings deviceHardware;
};
struct IOSDevice {
  IOSOS os = IOSOS::Any;
  DeviceHardwareSettings deviceHardware;
};

struct DeviceSettings {
  DeviceType platform = DeviceType::Android;
  std::optional<std::vector<AndroidDevice>> androidSettings;  // empty: missing
  std::optional<std::vector<IOSDevice>> iosSettings;
  AdsControl allDevicesSettings;
  AdsControl lowEndDeviceSettings;
  AdsControl limitadsettings;
  AdsControl lowMemorySettings;
};

struct LowEndDevicesRoot {
  std::vector<std::string> Devices;  // device model names
};

void to_json(nlohmann::json& j, const DeviceLowMemorySettings& s);
void from_json(const nlohmann::json& j, DeviceLowMemorySettings& s);
void to_json(nlohmann::json& j, const DeviceHardwareSettings& s);
void from_json(const nlohmann::json& j, DeviceHardwareSettings& s);
void to_json(nlohmann::json& j, const AdsControl& s);
void from_json(const nlohmann::json& j, AdsControl& s);
void to_json(nlohmann::json& j, const DeviceJson& s);
void from_json(const nlohmann::json& j, DeviceJson& s);
void to_json(nlohmann::json& j, const DeviceSettingsJson& s);
void from_json(const nlohmann::json& j, DeviceSettingsJson& s);
void to_json(nlohmann::json& j, const DeviceSettings& s);   // in the text form
void from_json(const nlohmann::json& j, DeviceSettings& s);  // from the text form
void to_json(nlohmann::json& j, const LowEndDevicesRoot& s);
void from_json(const nlohmann::json& j, LowEndDevicesRoot& s);

// A member by name ("Android_10") or number ("9"); nullopt for anything else.
std::optional<AndroidOS> ParseAndroidOS(const std::string& text);
std::optional<IOSOS> ParseIOSOS(const std::string& text);
std::optional<DeviceType> ParseDeviceType(const std::string& text);
const char* AndroidOSName(AndroidOS os);  // the member's name
const char* IOSOSName(IOSOS os);

// The typed form of a text record; an entry with an unknown OS is skipped (a warning).
DeviceSettings ToDeviceSettings(const DeviceSettingsJson& text);

}  // namespace dz
