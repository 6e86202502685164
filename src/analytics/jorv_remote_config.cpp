#include "analytics/jorv_remote_config.h"

namespace dz {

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

}  // namespace dz
