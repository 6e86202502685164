// RateUsPopup: the five-star rating panel. It opens by itself once per install, after a
// minute of play counted while it is closed; one to three stars thank the player, four or
// five hand over to the system's review flow and the panel never comes back.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/routines.h"
#include "platform/ui/button.h"

namespace dz {

class RateUsPopup : public Component {
 public:
  static constexpr const char* kIsRatedKey = "RateUsPopup_IsRated";
  static constexpr const char* kFirstShownKey = "IsFirstTimeRateUsDisplayed";
  static constexpr float kOpenAfterSeconds = 60;

  Ref<GameObject> rateUsBG;
  Ref<GameObject> rateUsPanel;
  Ref<GameObject> thankYouPanel;
  std::vector<Ref<GameObject>> stars;  // lit from the left
  float timerCount = 0;
  // Content cannot bind clicks: star i calls StarClick(i); the thank-you panel's close
  // button puts the panel away.
  std::vector<Ref<Button>> starButtons;
  Ref<Button> thankYouCloseButton;

  static bool IsRated();
  static void set_IsRated(bool value);
  static bool IsFirstTimeRateUsDisplayed();
  static void set_IsFirstTimeRateUsDisplayed(bool value);

  void Awake() override;
  void Update() override;
  void ShowRateUI();
  void StarClick(int index);
  Routine Delay(int index);

  static void Fields(FieldList<RateUsPopup>& f) {
    f("rateUsBG", &RateUsPopup::rateUsBG)("rateUsPanel", &RateUsPopup::rateUsPanel)(
        "thankYouPanel", &RateUsPopup::thankYouPanel)("stars", &RateUsPopup::stars)(
        "starButtons", &RateUsPopup::starButtons)(
        "thankYouCloseButton", &RateUsPopup::thankYouCloseButton);
  }

 private:
  Routine RequestReview();
};

}  // namespace dz
