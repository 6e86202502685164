// The remote values the game reads, with their built-in defaults. Every field keeps its
// default until remote configuration is fetched and applied (at most once per run).
#pragma once

#include <string>
#include <vector>

#include "platform/foundation/log.h"

namespace dz {

class JorvRemoteConfig {
 public:
  // The built-in values, written once: the fields start from them and ResetToDefaults
  // returns to them.
  struct Defaults {
    static constexpr int Inter_timer_ad = 120;
    static constexpr bool ApOpn_first_time = false;
    static constexpr bool use_admob_banner = true;
    static constexpr bool use_admob_appOpen = false;
    static constexpr bool Use_AppOpen_Ad = true;
    static constexpr bool AppOpenFirstTime = true;
    static constexpr int adDelayTime_sdk = 10;
    static constexpr bool timerAdPanel = true;
    static constexpr bool Intr_bck_pack_pnl_clos = true;
    static constexpr bool Intr_indx_pnl_clos = true;
    static constexpr bool Im_all = true;
    static constexpr int timerAdDelay = 60;
  };

  static inline int Inter_timer_ad = Defaults::Inter_timer_ad;  // set by no key; read by nothing
  static inline bool ApOpn_first_time = Defaults::ApOpn_first_time;  // set by no key
  static inline bool use_admob_banner =
      Defaults::use_admob_banner;  // the opposite of the country flag
  static inline bool use_admob_appOpen = Defaults::use_admob_appOpen;
  static inline bool Use_AppOpen_Ad = Defaults::Use_AppOpen_Ad;      // key "ApOpn_first_time"
  static inline bool AppOpenFirstTime = Defaults::AppOpenFirstTime;  // key "AppOpenFirstTime"
  static inline int adDelayTime_sdk = Defaults::adDelayTime_sdk;  // seconds, key "adDelayTime_sdk"
  static inline bool timerAdPanel = Defaults::timerAdPanel;       // key "timer_ad_pnl"
  static inline bool Intr_bck_pack_pnl_clos =
      Defaults::Intr_bck_pack_pnl_clos;  // key "Intr_bck_pack_pnl_clos"
  static inline bool Intr_indx_pnl_clos = Defaults::Intr_indx_pnl_clos;  // key "Intr_indx_pnl_clos"
  static inline bool Im_all = Defaults::Im_all;                          // key "Im_all"
  static inline int timerAdDelay = Defaults::timerAdDelay;  // seconds, key "Intr_timer_ad"
  static inline std::vector<std::string> deviceIds;         // key "deviceIds"

  // Puts every field back to its built-in default (a new run; tests).
  static void ResetToDefaults();

  // The active remote value of `name` as the type of `defaultValue` (bool, int, std::string
  // or std::vector<std::string>); `defaultValue` when the key is missing or the value is not
  // of that type (a warning). Numbers become int by truncation toward zero. Reads the active
  // values of the remote-configuration service in force; none means every key is missing.
  template <class T>
  static T FetchValue(const std::string& name, T defaultValue);

  // Applies every key to its field. A value of the wrong type, or a number that does not fit
  // a 32-bit integer, keeps the field's value with a warning; so does a delay over a day.
  // Delays of 0 and below are settings: "Intr_timer_ad" turns the ad break off, and
  // "adDelayTime_sdk" puts no time cap between interstitials and app-open adverts.
  static void FetchRemoteVariables();

  // All log lines pass on a device listed in deviceIds; elsewhere only warnings and errors.
  static void SetLogStatus();

  // The longest delay the delay fields accept, in seconds: a longer one is a mistake.
  static constexpr int kMaxDelaySeconds = 24 * 60 * 60;

 private:
  static int FetchDelay(const std::string& name, int current);
};

template <class T>
T JorvRemoteConfig::FetchValue(const std::string& /*name*/, T defaultValue) {
  Log::Message("Unsupported type requested for Remote Config value.");
  return defaultValue;
}
template <>
bool JorvRemoteConfig::FetchValue<bool>(const std::string& name, bool defaultValue);
template <>
int JorvRemoteConfig::FetchValue<int>(const std::string& name, int defaultValue);
template <>
std::string JorvRemoteConfig::FetchValue<std::string>(const std::string& name,
                                                      std::string defaultValue);
template <>
std::vector<std::string> JorvRemoteConfig::FetchValue<std::vector<std::string>>(
    const std::string& name, std::vector<std::string> defaultValue);

}  // namespace dz
