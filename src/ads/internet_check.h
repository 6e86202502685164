// InternetCheck: watches the connection every frame and, while there is none, blocks the
// player with the system's alert, which only its "Try Again" button closes. The check stops
// while the alert is up; the button checks again a second later (still offline: the alert
// again), so that an offline device whose alert is answered at once (headless) is not asked
// and logged every frame.
#pragma once

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/routines.h"

namespace dz {

class InternetCheck : public Component {
 public:
  static constexpr const char* kAlertTitle = "No Internet Connection";
  static constexpr const char* kAlertMessage = "Check Your Internet Connection And Try Again.";
  static constexpr const char* kAlertButton = "Try Again";
  static constexpr float kRetrySeconds = 1;  // of real time, after "Try Again"

  void Start() override;
  void Internet();
  void CheckConnection();
  void ShowNativeAlert();
  void Retry_Btn_Clicked();

  static void Fields(FieldList<InternetCheck>&) {}

 private:
  void CheckNextFrame();
  Routine CheckAfterRetry();
};

}  // namespace dz
