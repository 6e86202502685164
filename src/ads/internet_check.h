// InternetCheck: watches the connection every frame and, while there is none, blocks the
// player with the system's alert, which only its "Try Again" button closes. The check stops
// while the alert is up; the button checks again (still offline: the alert again).
#pragma once

#include "platform/core/component.h"
#include "platform/core/fields.h"

namespace dz {

class InternetCheck : public Component {
 public:
  static constexpr const char* kAlertTitle = "No Internet Connection";
  static constexpr const char* kAlertMessage = "Check Your Internet Connection And Try Again.";
  static constexpr const char* kAlertButton = "Try Again";

  void Start() override;
  void Internet();
  void CheckConnection();
  void ShowNativeAlert();
  void Retry_Btn_Clicked();

  static void Fields(FieldList<InternetCheck>&) {}

 private:
  void CheckNextFrame();
};

}  // namespace dz
