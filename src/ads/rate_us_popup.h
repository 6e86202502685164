// RateUsPopup: the five-star rating panel. It opens by itself once per install, after a
// minute of play counted while it is closed (longer in a player's first run), never over a
// round at a game table, an ad break, or in a run without adverts. The stars light up to the
// one under the pointer; one to three stars thank the player, four or five hand over to the
// system's review flow and the panel never comes back. Closed, it counts as "later".
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/routines.h"
#include "platform/foundation/math.h"
#include "platform/ui/button.h"

namespace dz {

// What the panel weighs before it opens by itself.
struct RatingMoment {
  bool isFirstRun = false;
  float playedSeconds = 0;  // on the panel's clock, counted while it is closed
  float firstRunDelaySeconds = 0;
  bool isRoundUnderway = false;   // the player sits at a game table
  bool isAdvertInTheWay = false;  // an advert or its break panel is due, on its way or up
  bool areAdvertsOff = false;     // the run has no adverts at all
};

class RateUsPopup : public Component {
 public:
  static constexpr const char* kIsRatedKey = "RateUsPopup_IsRated";
  static constexpr const char* kFirstShownKey = "IsFirstTimeRateUsDisplayed";
  // Set once a first run has played through firstRunDelaySeconds: later runs are not first.
  static constexpr const char* kFirstRunPlayedKey = "RateUsPopup_FirstRunPlayed";
  static constexpr float kOpenAfterSeconds = 60;  // the least wait, in any run

  Ref<GameObject> rateUsBG;
  Ref<GameObject> rateUsPanel;
  Ref<GameObject> thankYouPanel;
  std::vector<Ref<GameObject>> stars;  // lit from the left
  float timerCount = 0;
  float firstRunDelaySeconds = 180;  // of play, in a player's first run
  Color starColour{0.957f, 0.816f, 0.247f, 1};
  Color starShadeColour{0.365f, 0.427f, 0.494f, 1};
  // Content cannot bind clicks: star i calls StarClick(i); the close buttons put the panel
  // away.
  std::vector<Ref<Button>> starButtons;
  Ref<Button> closeButton;
  Ref<Button> thankYouCloseButton;

  static bool IsRated();
  static void set_IsRated(bool value);
  static bool IsFirstTimeRateUsDisplayed();
  static void set_IsFirstTimeRateUsDisplayed(bool value);

  void Awake() override;
  void Update() override;
  void ShowRateUI();
  void StarClick(int index);
  void Close();  // "later": the panel goes unrated
  // Whether the panel may open by itself at that moment.
  static bool MayOpen(const RatingMoment& moment);
  Routine Delay(int index);

  static void Fields(FieldList<RateUsPopup>& f) {
    f("rateUsBG", &RateUsPopup::rateUsBG)("rateUsPanel", &RateUsPopup::rateUsPanel)(
        "thankYouPanel", &RateUsPopup::thankYouPanel)("stars", &RateUsPopup::stars)(
        "starButtons", &RateUsPopup::starButtons)("closeButton", &RateUsPopup::closeButton)(
        "thankYouCloseButton", &RateUsPopup::thankYouCloseButton)(
        "firstRunDelaySeconds", &RateUsPopup::firstRunDelaySeconds)(
        "starColour", &RateUsPopup::starColour)("starShadeColour", &RateUsPopup::starShadeColour);
  }

 private:
  Routine RequestReview();
  void DrawStars();
  RatingMoment MomentNow() const;
  void LightStars(int upTo);  // stars 0..upTo lit, none below 0
  int StarUnderPointer() const;

  bool isFirstRun_ = false;
  int chosen_ = -1;  // the star clicked; the pointer no longer lights them
};

}  // namespace dz
