#include "analytics/jorv_remote_config.h"

namespace dz {

void JorvRemoteConfig::ResetToDefaults() {
  Inter_timer_ad = 120;
  ApOpn_first_time = false;
  use_admob_banner = true;
  use_admob_appOpen = false;
  Use_AppOpen_Ad = true;
  AppOpenFirstTime = true;
  adDelayTime_sdk = 10;
  timerAdPanel = true;
  Intr_bck_pack_pnl_clos = true;
  Intr_indx_pnl_clos = true;
  Im_all = true;
  timerAdDelay = 60;
  deviceIds.clear();
}

}  // namespace dz
