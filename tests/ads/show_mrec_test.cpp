// A panel with ShowMREC has the MREC on screen exactly while it is shown.
#include "ads/show_mrec.h"

#include <gtest/gtest.h>

#include "ads/ads_world.h"

namespace dz::test {
namespace {

TEST(ShowMREC, TheMrecFollowsItsPanel) {
  AdsWorld ads;
  ads.StartController();
  ads.Facade();
  ads.RunFor(3);  // an MREC loaded
  GameObject& panel = ads.engine().CreateObject("Panel");
  panel.SetActive(false);
  panel.AddComponent<ShowMREC>().temp = "pas_scrn";
  for (const bool shown : {true, false, true}) {
    panel.SetActive(shown);
    ads.RunFor(1);
    EXPECT_EQ(ads.network().IsOnScreen(AdFormat::MRec), shown) << shown;
  }
}

}  // namespace
}  // namespace dz::test
