/*
 * Runs a single chain of checks: each check either arms the next one or raises the alert, whose
 * button restarts the chain.
 */
#include "ads/internet_check.h"

#include "ads/native_popups.h"
#include "platform/core/component_registry.h"
#include "platform/device/network_state.h"
#include "platform/foundation/log.h"

namespace dz {

DZ_REGISTER_COMPONENT(InternetCheck);

void InternetCheck::Start() { CheckNextFrame(); }

void InternetCheck::CheckNextFrame() {
  // Holds a Ref instead of a bare pointer, so a call that comes after the component is gone does
  // nothing.
  Invoke("Internet", 0, [self = Ref<InternetCheck>(this)] {
    if (InternetCheck* check = self.get()) check->Internet();
  });
}

void InternetCheck::Internet() { CheckConnection(); }

void InternetCheck::CheckConnection() {
  if (NetworkState::Reachability() == NetworkReachability::NotReachable) {
    Log::Message("No internet connection");
    ShowNativeAlert();
    return;
  }
  CheckNextFrame();
}

void InternetCheck::ShowNativeAlert() {
  NativePopups::ShowAlert(kAlertTitle, kAlertMessage, kAlertButton, [self = Ref<InternetCheck>(this)] {
    if (InternetCheck* check = self.get()) check->Retry_Btn_Clicked();
  });
}

void InternetCheck::Retry_Btn_Clicked() { StartRoutine(CheckAfterRetry()); }

Routine InternetCheck::CheckAfterRetry() {
  // Real time lets the retry go ahead even while the game's time scale is 0.
  co_await WaitForSecondsRealtime{kRetrySeconds};
  CheckConnection();
}

}  // namespace dz
