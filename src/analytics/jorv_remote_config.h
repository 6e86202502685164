// The remote values the game reads, with their built-in defaults. Every field keeps its
// default until remote configuration is fetched and applied (at most once per run).
#pragma once

#include <string>
#include <vector>

namespace dz {

class JorvRemoteConfig {
 public:
  static inline int Inter_timer_ad = 120;       // set by no key; read by nothing
  static inline bool ApOpn_first_time = false;  // set by no key
  static inline bool use_admob_banner = true;   // the opposite of the country flag
  static inline bool use_admob_appOpen = false;
  static inline bool Use_AppOpen_Ad = true;          // key "ApOpn_first_time"
  static inline bool AppOpenFirstTime = true;        // key "AppOpenFirstTime"
  static inline int adDelayTime_sdk = 10;            // seconds, key "adDelayTime_sdk"
  static inline bool timerAdPanel = true;            // key "timer_ad_pnl"
  static inline bool Intr_bck_pack_pnl_clos = true;  // key "Intr_bck_pack_pnl_clos"
  static inline bool Intr_indx_pnl_clos = true;      // key "Intr_indx_pnl_clos"
  static inline bool Im_all = true;                  // key "Im_all"
  static inline int timerAdDelay = 60;               // seconds, key "Intr_timer_ad"
  static inline std::vector<std::string> deviceIds;  // key "deviceIds"

  // Puts every field back to its built-in default (a new run; tests).
  static void ResetToDefaults();
};

}  // namespace dz
