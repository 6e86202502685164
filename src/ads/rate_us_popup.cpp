#include "ads/rate_us_popup.h"

#include <fmt/format.h>

#include <algorithm>

#include "ads/ad_controller.h"
#include "ads/ads_manager.h"
#include "ads/game_round.h"
#include "ads/star_shape.h"
#include "analytics/jorv_analysis_manager.h"
#include "platform/device/system_dialogs.h"
#include "platform/ui/bind_click.h"
#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/foundation/log.h"
#include "platform/input/input.h"
#include "platform/storage/prefs.h"
#include "platform/ui/image.h"
#include "platform/ui/raycast.h"
#include "platform/ui/rect_transform.h"

namespace dz {
namespace {

void Show(const Ref<GameObject>& object, bool visible) {
  if (GameObject* go = object.get()) go->SetActive(visible);
}
bool IsShown(const Ref<GameObject>& object) {
  const GameObject* go = object.get();
  return go && go->activeSelf();
}
void StoreFlag(const char* key, bool value) {
  Prefs::SetInt(key, value ? 1 : 0);
  Prefs::Save();
}

constexpr int kStarRows = 24;
constexpr float kStarInnerShare = 0.45f;
// A break's advert due this soon would cover the panel as soon as it opened.
constexpr float kAdBreakMarginSeconds = 10;

// The star's strips as images under parent, drawn before its other children.
void AddStarStrips(GameObject& parent, Color colour) {
  int index = 0;
  for (const StarSpan& span : StarSpans(kStarRows, kStarInnerShare)) {
    GameObject& strip = Engine::Current().CreateObject("Strip", &parent.transform());
    RectTransform& rt = strip.AddComponent<RectTransform>();
    rt.anchorMin = {span.xMin, span.yMin};
    rt.anchorMax = {span.xMax, span.yMax};
    rt.sizeDelta = {0, 0};
    Image& image = strip.AddComponent<Image>();
    image.color = colour;
    image.raycastTarget = false;  // the star's button takes the taps
    strip.transform().SetSiblingIndex(index++);
  }
}

}  // namespace

DZ_REGISTER_COMPONENT(RateUsPopup);

bool RateUsPopup::IsRated() { return Prefs::GetInt(kIsRatedKey, 0) == 1; }
void RateUsPopup::set_IsRated(bool value) { StoreFlag(kIsRatedKey, value); }
bool RateUsPopup::IsFirstTimeRateUsDisplayed() { return Prefs::GetInt(kFirstShownKey, 0) == 1; }
void RateUsPopup::set_IsFirstTimeRateUsDisplayed(bool value) { StoreFlag(kFirstShownKey, value); }

void RateUsPopup::Awake() {
  if (IsRated()) {
    Destroy(&gameObject());
    return;
  }
  isFirstRun_ = Prefs::GetInt(kFirstRunPlayedKey, 0) == 0;
  DrawStars();
  for (size_t i = 0; i < starButtons.size(); ++i) {
    BindClick<RateUsPopup>(starButtons[i], *this,
                           [i](RateUsPopup& p) { p.StarClick(static_cast<int>(i)); });
  }
  BindClick<RateUsPopup>(closeButton, *this, [](RateUsPopup& p) { p.Close(); });
  BindClick<RateUsPopup>(thankYouCloseButton, *this, [](RateUsPopup& p) {
    Show(p.thankYouPanel, false);
    Show(p.rateUsBG, false);
  });
}

void RateUsPopup::DrawStars() {
  for (size_t i = 0; i < starButtons.size(); ++i) {
    if (Button* button = starButtons[i].get()) AddStarStrips(button->gameObject(), starShadeColour);
    if (i < stars.size()) {
      if (GameObject* lit = stars[i].get()) AddStarStrips(*lit, starColour);
    }
  }
}

void RateUsPopup::Update() {
  if (IsRated()) return;
  if (IsShown(rateUsPanel)) {
    if (chosen_ < 0) LightStars(StarUnderPointer());
    return;
  }
  if (IsShown(rateUsBG) || IsShown(thankYouPanel)) return;
  timerCount += Time::deltaTime();
  if (isFirstRun_ && timerCount >= firstRunDelaySeconds) {
    isFirstRun_ = false;
    StoreFlag(kFirstRunPlayedKey, true);
  }
  if (!IsFirstTimeRateUsDisplayed() && MayOpen(MomentNow())) {
    set_IsFirstTimeRateUsDisplayed(true);
    ShowRateUI();
  }
}

RatingMoment RateUsPopup::MomentNow() const {
  RatingMoment moment{.isFirstRun = isFirstRun_,
                      .playedSeconds = timerCount,
                      .firstRunDelaySeconds = firstRunDelaySeconds,
                      .isRoundUnderway = GameRound::IsUnderway()};
  if (const AdsManager* ads = AdsManager::instance.get()) {
    const bool isBreakDue = !ads->StopAdBreakAds && !ads->PauseAdBreakAds &&
                            ads->adBreakTimerCheck <= kAdBreakMarginSeconds;
    moment.isAdvertInTheWay = isBreakDue || ads->isBreakPanelShown() ||
                              ads->isLoadingPanelShown() || ads->isHoldingGame();
    moment.areAdvertsOff = ads->disableAds;
  }
  return moment;
}

bool RateUsPopup::MayOpen(const RatingMoment& moment) {
  const float wait = moment.isFirstRun
                         ? std::max(kOpenAfterSeconds, moment.firstRunDelaySeconds)
                         : kOpenAfterSeconds;
  return moment.playedSeconds >= wait && !moment.isRoundUnderway && !moment.isAdvertInTheWay &&
         !moment.areAdvertsOff;
}

void RateUsPopup::ShowRateUI() {
  timerCount = 0;
  chosen_ = -1;
  LightStars(-1);
  Show(thankYouPanel, false);
  Show(rateUsBG, true);
  Show(rateUsPanel, true);
}

void RateUsPopup::LightStars(int upTo) {
  for (size_t i = 0; i < stars.size(); ++i) Show(stars[i], static_cast<int>(i) <= upTo);
}

int RateUsPopup::StarUnderPointer() const {
  const Selectable* hovered = UiRaycast(Input::mousePosition());
  for (size_t i = 0; i < starButtons.size(); ++i) {
    if (hovered && starButtons[i].get() == hovered) return static_cast<int>(i);
  }
  return -1;
}

void RateUsPopup::StarClick(int index) {
  chosen_ = index;
  LightStars(index);
  StartRoutine(Delay(index));
}

void RateUsPopup::Close() {
  Log::Message("Rate us: closed unrated, for later");
  Show(rateUsPanel, false);
  Show(rateUsBG, false);
  timerCount = 0;
}

Routine RateUsPopup::Delay(int index) {
  // Real time: the panel is often answered over a stopped game (the end screens stop it), and
  // on game time the thanks would wait as long as the stop does.
  if (index < 3) {
    co_await WaitForSecondsRealtime{0.5f};
    Show(rateUsPanel, false);
    Show(thankYouPanel, true);
    timerCount = 0;
    SendAnalyticsEvent("Rate_US_Less_Then_4");
    co_return;
  }
  SendAnalyticsEvent(fmt::format("Rate_US_{}_Star", index + 1));
  set_IsRated(true);
  if (AdController::HasInstance()) StartRoutine(RequestReview());
  co_await WaitForSecondsRealtime{1};
  Destroy(&gameObject());
}

// The system's review flow: here its own dialog, on the dialogs' thread.
Routine RateUsPopup::RequestReview() {
  co_await WaitForSecondsRealtime{0.1f};
  SystemDialogs* dialogs = SystemDialogs::Current();
  if (!dialogs) {
    Log::Warning("In-app review: the review flow is not available");
    co_return;
  }
  SystemDialog review;
  review.kind = SystemDialogKind::Alert;
  review.title = "Enjoying DeduzIzo?";
  review.message = "Tap a star to rate it on the store.";
  review.okText = "Submit";
  dialogs->Show(std::move(review), [](const SystemDialogAnswer&) {});
}

}  // namespace dz
