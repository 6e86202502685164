/*
 * Turns a JSON tree into a BuildSettings one key at a time, so a bad value costs only its own
 * field. Load reads the file, then hands the root to FromJson, which fills a default-constructed
 * value through ReadString and FindObject. Neither changes the settings in force: a result counts
 * only once a caller passes it to SetCurrent, which overwrites the one object that Current
 * exposes.
 */
#include "platform/content/settings.h"

#include <string_view>
#include <utility>

#include "platform/content/json.h"
#include "platform/foundation/log.h"

namespace dz {
namespace {

// Copies object[key] into out when it is a string. `where` names the enclosing object in the
// error line ("settings", "settings.mediationAdUnits").
void ReadString(const nlohmann::json& object, std::string_view key, std::string_view where,
                std::string& out) {
  const auto found = object.find(key);
  if (found == object.end()) return;
  // A JSON null is present but not a string, so it is logged, unlike an absent key. With
  // {"mediationAdUnits": {"banner": 5}} the line reads: settings.mediationAdUnits.banner should be
  // a string, found number; keeping "".
  if (!found->is_string()) {
    Log::Error(fmt::format("{}.{} should be a string, found {}; keeping \"{}\"", where, key,
                           found->type_name(), out));
    return;
  }
  out = found->get<std::string>();
}

// Returns object[key] when it is an object, else nullptr (logging when present with another type).
const nlohmann::json* FindObject(const nlohmann::json& object, std::string_view key,
                                 std::string_view where) {
  const auto found = object.find(key);
  if (found == object.end()) return nullptr;
  if (!found->is_object()) {
    Log::Error(fmt::format("{}.{} should be an object, found {}; keeping the defaults", where, key,
                           found->type_name()));
    return nullptr;
  }
  // Points into the caller's tree, so it is good only while that tree lives unchanged.
  return &*found;
}

BuildSettings& CurrentSettings() {
  // Built on the first call, so it is ready even for code that runs during static initialisation.
  static BuildSettings current;
  return current;
}

}  // namespace

BuildSettings BuildSettings::FromJson(const nlohmann::json& root) {
  BuildSettings settings;
  if (!root.is_object()) {
    Log::Error(fmt::format("settings should be an object, found {}; using the defaults",
                           root.type_name()));
    return settings;
  }
  ReadString(root, "privacyPolicyUrl", "settings", settings.privacyPolicyUrl);
  ReadString(root, "ipGeolocationHost", "settings", settings.ipGeolocationHost);
  ReadString(root, "mediationSdkKey", "settings", settings.mediationSdkKey);
  ReadString(root, "attributionKey", "settings", settings.attributionKey);
  ReadString(root, "remoteConfigUrl", "settings", settings.remoteConfigUrl);
  ReadString(root, "analyticsCollectorUrl", "settings", settings.analyticsCollectorUrl);
  if (const nlohmann::json* units = FindObject(root, "mediationAdUnits", "settings")) {
    constexpr std::string_view kWhere = "settings.mediationAdUnits";
    MediationAdUnits& out = settings.mediationAdUnits;
    ReadString(*units, "banner", kWhere, out.banner);
    ReadString(*units, "mrec", kWhere, out.mrec);
    ReadString(*units, "interstitial", kWhere, out.interstitial);
    ReadString(*units, "rewarded", kWhere, out.rewarded);
    ReadString(*units, "appOpen", kWhere, out.appOpen);
  }
  if (const nlohmann::json* units = FindObject(root, "secondSdkAdUnits", "settings")) {
    constexpr std::string_view kWhere = "settings.secondSdkAdUnits";
    ReadString(*units, "banner", kWhere, settings.secondSdkAdUnits.banner);
    ReadString(*units, "appOpen", kWhere, settings.secondSdkAdUnits.appOpen);
  }
  return settings;
}

std::optional<BuildSettings> BuildSettings::Load(const std::filesystem::path& file) {
  std::optional<nlohmann::json> root = ReadJsonFile(file);
  if (!root) return std::nullopt;
  // FromJson would accept such a root and give defaults; testing here lets the caller tell failure
  // from empty settings, and names the file.
  if (!root->is_object()) {
    Log::Error(
        fmt::format("{} should hold a JSON object, found {}", file.string(), root->type_name()));
    return std::nullopt;
  }
  return FromJson(*root);
}

const BuildSettings& BuildSettings::Current() { return CurrentSettings(); }

// Assigns into the same static object without a lock; views into its old strings do not survive
// the call.
void BuildSettings::SetCurrent(BuildSettings settings) { CurrentSettings() = std::move(settings); }

}  // namespace dz
