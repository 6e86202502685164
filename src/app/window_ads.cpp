/*
 * Copies the state of the ads manager into plain values for the window, with default panels when
 * there is no manager.
 */
#include "app/window_ads.h"

#include "ads/ads_manager.h"
#include "platform/core/ref.h"

namespace dz {

desktop::AdPanels CurrentAdPanels() {
  desktop::AdPanels panels;
  AdsManager* ads = AdsManager::instance.get();
  if (!ads) return panels;
  panels.isBreakPanelShown = ads->isBreakPanelShown();
  panels.isLoadingPanelShown = ads->isLoadingPanelShown();
  if (!ads->StopAdBreakAds) panels.breakSecondsLeft = ads->adBreakTimerCheck;
  // Holds a Ref and checks it on each call, because the manager may be gone by then.
  panels.onContinue = [ref = Ref<AdsManager>(ads)] {
    if (AdsManager* live = ref.get()) live->ContinueADBreak();
  };
  return panels;
}

}  // namespace dz
