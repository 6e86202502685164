/*
 * Copies remote values into the game's shared advert and panel settings. FetchRemoteVariables
 * passes each setting's current value as the default to FetchValue, which looks the key up, checks
 * its JSON type and returns that default when the key is missing or unsuitable, so a bad remote
 * value never disturbs a working setting. Delays go through FetchDelay, which adds an upper limit.
 * The service must have activated its values beforehand, and the pass ends by setting the log
 * filter from the fetched device ids.
 */
#include "analytics/jorv_remote_config.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "analytics/country_checker.h"
#include "platform/device/device.h"
#include "platform/foundation/log.h"
#include "platform/services/remote_config_service.h"

namespace dz {
namespace {

const char* TrueFalse(bool value) { return value ? "True" : "False"; }

// The active value of `name`, or null after the "not found" line.
const nlohmann::json* FindRemote(const std::string& name) {
  // A missing service is treated like a missing key. The pointer refers to the service's own
  // value, so callers copy what they need and do not keep it.
  RemoteConfigService* service = RemoteConfigService::Current();
  const nlohmann::json* value = service ? service->Find(name) : nullptr;
  if (!value) Log::Message("Remote Config key '" + name + "' not found.");
  return value;
}

void WarnType(const std::string& name, const char* wanted, const nlohmann::json& value) {
  Log::Warning(fmt::format("Remote Config key '{}' should be {}, found {} {}; keeping the default",
                           name, wanted, value.type_name(), value.dump()));
}

// A JSON array of strings, given as an array or as the text of one.
std::optional<std::vector<std::string>> ReadStringList(const nlohmann::json& value) {
  nlohmann::json array = value;
  // A text that does not parse becomes a discarded value, which fails the array test below just as
  // a number or an object would.
  if (value.is_string()) array = nlohmann::json::parse(value.get<std::string>(), nullptr, false);
  if (!array.is_array()) return std::nullopt;
  std::vector<std::string> list;
  for (const nlohmann::json& item : array) {
    // One item of another type rejects the whole list instead of being skipped. An empty array is
    // valid and gives an empty list, which replaces the previous one.
    if (!item.is_string()) return std::nullopt;
    list.push_back(item.get<std::string>());
  }
  return list;
}

}  // namespace

// A setting added to the class needs a line here too, or it keeps its fetched value after a reset.
// The device ids have no default constant and are simply emptied; the log filter is not touched.
void JorvRemoteConfig::ResetToDefaults() {
  Inter_timer_ad = Defaults::Inter_timer_ad;
  ApOpn_first_time = Defaults::ApOpn_first_time;
  use_admob_banner = Defaults::use_admob_banner;
  use_admob_appOpen = Defaults::use_admob_appOpen;
  Use_AppOpen_Ad = Defaults::Use_AppOpen_Ad;
  AppOpenFirstTime = Defaults::AppOpenFirstTime;
  adDelayTime_sdk = Defaults::adDelayTime_sdk;
  timerAdPanel = Defaults::timerAdPanel;
  Intr_bck_pack_pnl_clos = Defaults::Intr_bck_pack_pnl_clos;
  Intr_indx_pnl_clos = Defaults::Intr_indx_pnl_clos;
  Im_all = Defaults::Im_all;
  timerAdDelay = Defaults::timerAdDelay;
  deviceIds.clear();
}

// Strict about the type: the number 1 and the string "true" are both refused with a warning, and
// the default stays.
template <>
bool JorvRemoteConfig::FetchValue<bool>(const std::string& name, bool defaultValue) {
  const nlohmann::json* value = FindRemote(name);
  if (!value) return defaultValue;
  if (!value->is_boolean()) {
    WarnType(name, "true or false", *value);
    return defaultValue;
  }
  const bool result = value->get<bool>();
  Log::Message(fmt::format("Remote Config key '{0}' found its value'{1}'.", name, TrueFalse(result)));
  return result;
}

template <>
int JorvRemoteConfig::FetchValue<int>(const std::string& name, int defaultValue) {
  const nlohmann::json* value = FindRemote(name);
  if (!value) return defaultValue;
  if (!value->is_number()) {
    WarnType(name, "a number", *value);
    return defaultValue;
  }
  const double number = value->get<double>();
  // Fractions are cut toward zero before the range test: 2.9 gives 2, -2.9 gives -2, and
  // 2147483647.5 still fits while 2147483648 is refused. The test has to come before the cast,
  // since converting an out-of-range double to int is undefined behaviour.
  const double truncated = std::trunc(number);
  if (!std::isfinite(number) || truncated < std::numeric_limits<int>::min() ||
      truncated > std::numeric_limits<int>::max()) {
    WarnType(name, "a number that fits a 32-bit integer", *value);
    return defaultValue;
  }
  // Logs the number as received, so 2.9 appears here although the setting becomes 2.
  Log::Message(fmt::format("Remote Config key '{0}' found its value'{1}'.", name, number));
  return static_cast<int>(truncated);
}

template <>
std::string JorvRemoteConfig::FetchValue<std::string>(const std::string& name,
                                                      std::string defaultValue) {
  const nlohmann::json* value = FindRemote(name);
  if (!value) return defaultValue;
  if (!value->is_string()) {
    WarnType(name, "a string", *value);
    return defaultValue;
  }
  std::string text = value->get<std::string>();
  Log::Message("Remote Config key '" + name + "' found its value'" + text + "'.");
  return text;
}

template <>
std::vector<std::string> JorvRemoteConfig::FetchValue<std::vector<std::string>>(
    const std::string& name, std::vector<std::string> defaultValue) {
  const nlohmann::json* value = FindRemote(name);
  if (!value) return defaultValue;
  std::optional<std::vector<std::string>> list = ReadStringList(*value);
  if (!list) {
    WarnType(name, "a JSON array of strings", *value);
    return defaultValue;
  }
  // A list given as text is logged as it stands; dump() would add quotes and escape the ones
  // inside.
  const std::string text = value->is_string() ? value->get<std::string>() : value->dump();
  Log::Message(fmt::format("Remote Config key '{0}' found its value'{1}'.", name, text));
  // The move takes the vector out of the optional; returning *list alone would copy it.
  return std::move(*list);
}

// An excessive delay is refused, not cut down to the limit: the setting keeps its current value. A
// value equal to the limit is accepted.
int JorvRemoteConfig::FetchDelay(const std::string& name, int current) {
  const int value = FetchValue<int>(name, current);
  if (value > kMaxDelaySeconds) {
    Log::Warning(fmt::format("Remote Config key '{}' = {} is over {} seconds; keeping {}", name,
                             value, kMaxDelaySeconds, current));
    return current;
  }
  return value;
}

void JorvRemoteConfig::FetchRemoteVariables() {
  // Taken from the country flag rather than from a remote key, so the flag must be settled before
  // this call.
  use_admob_banner = !CountryCheck::CountryChecker::russiaCountry;
  Log::Message(fmt::format("{}{}", TrueFalse(use_admob_banner),
                           TrueFalse(CountryCheck::CountryChecker::russiaCountry)));
  Use_AppOpen_Ad = FetchValue<bool>("ApOpn_first_time", Use_AppOpen_Ad);
  adDelayTime_sdk = FetchDelay("adDelayTime_sdk", adDelayTime_sdk);
  timerAdDelay = FetchDelay("Intr_timer_ad", timerAdDelay);
  AppOpenFirstTime = FetchValue<bool>("AppOpenFirstTime", AppOpenFirstTime);
  timerAdPanel = FetchValue<bool>("timer_ad_pnl", timerAdPanel);
  deviceIds = FetchValue<std::vector<std::string>>("deviceIds", deviceIds);
  Intr_bck_pack_pnl_clos = FetchValue<bool>("Intr_bck_pack_pnl_clos", Intr_bck_pack_pnl_clos);
  Intr_indx_pnl_clos = FetchValue<bool>("Intr_indx_pnl_clos", Intr_indx_pnl_clos);
  Im_all = FetchValue<bool>("Im_all", Im_all);
  // Must come after deviceIds has been read, since it searches that list. Being last also matters
  // because it may raise the filter to Warning, which would hide the messages logged for each key
  // above.
  SetLogStatus();
}

void JorvRemoteConfig::SetLogStatus() {
  const std::string& id = Device::Current().uniqueIdentifier;
  // An empty identifier never matches, even if the remote list contains an empty string.
  if (!id.empty() && std::find(deviceIds.begin(), deviceIds.end(), id) != deviceIds.end()) {
    Log::SetFilter(LogLevel::Message);
    Log::Message("Id Found Enabling All logs.");
  } else {
    // Logged before the filter rises, or the message would be suppressed; the matching branch
    // lowers the filter first for the same reason.
    Log::Message("Id not Found Disable All logs.");
    Log::SetFilter(LogLevel::Warning);
  }
}

}  // namespace dz
