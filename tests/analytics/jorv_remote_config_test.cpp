#include "analytics/jorv_remote_config.h"

#include <gtest/gtest.h>

namespace dz {
namespace {

TEST(JorvRemoteConfigTest, ResetRestoresEveryBuiltInValue) {
  using C = JorvRemoteConfig;
  C::timerAdDelay = 5;
  C::Im_all = false;
  C::use_admob_banner = false;
  C::deviceIds = {"abc"};
  C::ResetToDefaults();
  EXPECT_EQ(C::Inter_timer_ad, 120);
  EXPECT_FALSE(C::ApOpn_first_time);
  EXPECT_TRUE(C::use_admob_banner);
  EXPECT_FALSE(C::use_admob_appOpen);
  EXPECT_TRUE(C::Use_AppOpen_Ad);
  EXPECT_TRUE(C::AppOpenFirstTime);
  EXPECT_EQ(C::adDelayTime_sdk, 10);
  EXPECT_TRUE(C::timerAdPanel);
  EXPECT_TRUE(C::Intr_bck_pack_pnl_clos);
  EXPECT_TRUE(C::Intr_indx_pnl_clos);
  EXPECT_TRUE(C::Im_all);
  EXPECT_EQ(C::timerAdDelay, 60);
  EXPECT_TRUE(C::deviceIds.empty());
}

}  // namespace
}  // namespace dz
