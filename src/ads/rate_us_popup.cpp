#include "ads/rate_us_popup.h"

#include <fmt/format.h>

#include "ads/ad_controller.h"
#include "analytics/jorv_analysis_manager.h"
#include "platform/device/system_dialogs.h"
#include "platform/ui/bind_click.h"
#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/foundation/log.h"
#include "platform/storage/prefs.h"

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
  for (size_t i = 0; i < starButtons.size(); ++i) {
    BindClick<RateUsPopup>(starButtons[i], *this,
                           [i](RateUsPopup& p) { p.StarClick(static_cast<int>(i)); });
  }
  BindClick<RateUsPopup>(thankYouCloseButton, *this, [](RateUsPopup& p) {
    Show(p.thankYouPanel, false);
    Show(p.rateUsBG, false);
  });
}

void RateUsPopup::Update() {
  if (IsRated() || IsShown(rateUsBG) || IsShown(thankYouPanel)) return;
  timerCount += Time::deltaTime();
  if (!IsFirstTimeRateUsDisplayed() && timerCount >= kOpenAfterSeconds) {
    set_IsFirstTimeRateUsDisplayed(true);
    ShowRateUI();
  }
}

void RateUsPopup::ShowRateUI() {
  timerCount = 0;
  for (const Ref<GameObject>& star : stars) Show(star, false);
  Show(thankYouPanel, false);
  Show(rateUsBG, true);
  Show(rateUsPanel, true);
}

void RateUsPopup::StarClick(int index) {
  for (size_t i = 0; i < stars.size(); ++i) Show(stars[i], static_cast<int>(i) <= index);
  StartRoutine(Delay(index));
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
