/*
 * Ties an MREC to the enabling and disabling of its component, sending the analytics event first
 * and then calling the ads manager if there is one.
 */
#include "ads/show_mrec.h"

#include "ads/ads_manager.h"
#include "analytics/jorv_analysis_manager.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"

namespace dz {

DZ_REGISTER_COMPONENT(ShowMREC);

void ShowMREC::SendState() const {
  SendAnalyticsEvent(temp + (gameObject().activeSelf() ? "True" : "False"));
}

void ShowMREC::OnEnable() {
  SendState();
  if (AdsManager* ads = AdsManager::instance.get()) ads->ShowMRec(temp);
}

void ShowMREC::OnDisable() {
  SendState();
  if (AdsManager* ads = AdsManager::instance.get()) ads->HideMRec();
}

}  // namespace dz
