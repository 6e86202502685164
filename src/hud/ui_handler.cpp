/*
 * Connects the HUD's panel buttons to their handlers, stops and resumes the game around the
 * panels, and moves the notice banner. Start does the wiring; from then on a click runs a toggle,
 * which sets the time scale and isPaused, asks the ads facade for the placements that go with the
 * panel, and shows or hides it. Adverts read isPaused back through the query given to GamePause,
 * so the order of pause flag and advert request matters. A notice is split in two: its routine
 * decides when the banner appears and goes, while Update advances its age and position.
 */
#include "hud/ui_handler.h"

#include <algorithm>
#include <string_view>

#include "ads/ads_manager.h"
#include "ads/game_pause.h"
#include "analytics/jorv_analysis_manager.h"
#include "analytics/jorv_remote_config.h"
#include "platform/ui/bind_click.h"
#include "hud/notice_slide.h"
#include "hud/sound_manager.h"
#include "platform/ui/rect_transform.h"
#include "platform/core/component_registry.h"
#include "platform/foundation/log.h"
#include "platform/core/time.h"
#include "ads/ad_calls.h"

namespace dz {
namespace {

// A handle that resolves to nothing is skipped, so a panel left unset in the scene costs only its
// own display; the pause state around it still changes.
void Show(const Ref<GameObject>& object, bool visible) {
  if (GameObject* go = object.get()) go->SetActive(visible);
}

// The HUD's calls into the ads facade, skipped when it is missing.
void ShowMRec(std::string_view placement) {
  if (AdsManager* ads = AdsManager::instance.get()) ads->ShowMRec(std::string(placement));
}
void HideMRec() {
  if (AdsManager* ads = AdsManager::instance.get()) ads->HideMRec();
}
// This is a flag, not a count: the last call wins, and one release ends the hold however many
// panels asked for it.
void HoldAdBreaks(bool held) {
  if (AdsManager* ads = AdsManager::instance.get()) ads->PauseAdBreakAds = held;
}
void ShowInterstitial(std::string_view placeholder) {  // not a timer ad, no callback
  if (AdsManager* ads = AdsManager::instance.get()) {
    ads->ShowInterstitialAd(std::string(placeholder), false);
  }
}
// Without an ads facade `onReward` is dropped uncalled, so no reward is given.
void ShowRewarded(std::string_view placeholder, std::function<void()> onReward) {
  if (AdsManager* ads = AdsManager::instance.get()) {
    ads->ShowRewardedAd(std::string(placeholder), std::move(onReward));
  }
}
void SendEvent(std::string_view eventName) { SendAnalyticsEvent(eventName); }

}  // namespace

void PlayClickSound() {
  if (Sound_Manager* sound = Sound_Manager::instance.get())
    sound->PlayClick(sound->ButtonClip(ButtonSound::Click));
}

void UI_Handler::Start() {
  // The adverts ask the HUD's pause before they give the game its time back.
  GamePause::SetQuery([] {
    // Instance is looked up at each query instead of capturing this HUD, so the query follows a
    // replacement and answers "not paused" when there is no HUD.
    const UI_Handler* hud = Instance.get();
    return hud && hud->isPaused;
  });

  Bind(buttons.openBackPack, [](UI_Handler& hud) { hud.ToggleBackPackPanel(true); });
  Bind(buttons.closeBackPack, [](UI_Handler& hud) { hud.ToggleBackPackPanel(false); });
  Bind(buttons.openSettings, [](UI_Handler& hud) { hud.ToggleSettingsPanel(true); });
  Bind(buttons.closeSettings, [](UI_Handler& hud) { hud.ToggleSettingsPanel(false); });
  Bind(buttons.openPause, [](UI_Handler& hud) { hud.TogglePausePanel(true); });
  Bind(buttons.rewardedCash, [](UI_Handler& hud) { hud.RewardedCashBtn_GamePlay(); });
  Bind(buttons.openIndex, [](UI_Handler& hud) { hud.ToggleIndexPanel(true); });
  Bind(buttons.closeIndex, [](UI_Handler& hud) { hud.ToggleIndexPanel(false); });
}

void UI_Handler::Bind(const Ref<Button>& ref, std::function<void(UI_Handler&)> handler) {
  BindClick<UI_Handler>(ref, *this, std::move(handler));
}

void UI_Handler::ToggleContextButton(const Ref<Button>& ref, bool enable,
                                     std::function<void()> onClick) {
  Button* button = ref.get();
  if (!button) return;
  // Clearing first keeps a repeated enable from stacking listeners: if two contacts enable the
  // same button in turn, one press runs only the second one's action. It also means a listener
  // added to this button elsewhere is lost at the next toggle.
  button->onClick.RemoveAll();
  if (enable && onClick) button->onClick.Add(std::move(onClick));
  button->gameObject().SetActive(enable);
}

void UI_Handler::ToggleBuyButton(bool enable, std::function<void()> onClick) {
  ToggleContextButton(BuyButton, enable, std::move(onClick));
  if (enable) Log::Message("Buy Button");
}
void UI_Handler::ToggleDeduzIzo_PickBtn(bool enable, std::function<void()> onClick) {
  ToggleContextButton(PickDeduzIzoBtn, enable, std::move(onClick));
}
void UI_Handler::ToggleDeduzIzo_PlaceBtn(bool enable, std::function<void()> onClick) {
  ToggleContextButton(PlaceDeduzIzoBtn, enable, std::move(onClick));
}
void UI_Handler::ToggleDeduzIzo_StealBtn(bool enable, std::function<void()> onClick) {
  ToggleContextButton(StealDeduzIzoBtn, enable, std::move(onClick));
}
void UI_Handler::ToggleDeduzIzo_SellBtn(bool enable, std::function<void()> onClick) {
  ToggleContextButton(SellDeduzIzoBtn, enable, std::move(onClick));
}

// The routine's own wait is what it always was, whatever the banner's motion: the slide
// runs in Update, so no notice starts or ends a routine the game's order depends on.
Routine UI_Handler::NotificationCorot(std::string message) {
  // The number is kept in the routine's own frame across the wait and compared afterwards. With
  // notices at 0 s and 2 s, the first routine wakes at 3 s, finds the count at 2 and leaves; the
  // second wakes at 5 s and hides the banner. `message` is taken by value because the routine may
  // outlive the caller's string.
  const uint64_t notice = ++noticeCount_;
  // The share has to be read before the age is reset and while noticeUp_ still tells of the
  // earlier notice; afterwards a banner already on screen would count as out of sight and jump.
  noticeHeadStart_ = noticeUp_ ? NoticeHeadStartForShare(noticeShownShare()) : 0;
  noticeAge_ = 0;
  noticeUp_ = true;
  if (GameObject* banner = Notification_obj.get()) banner->SetActive(true);
  if (Text* text = Notification_Text.get()) text->text = message;
  PlaceNotice();
  co_await WaitForSeconds{kNotificationSeconds};
  if (notice != noticeCount_) co_return;  // a later notice holds the banner
  // Lowered before PlaceNotice, which then puts the hidden banner back at its rest place instead
  // of a point along the slide.
  noticeUp_ = false;
  if (GameObject* banner = Notification_obj.get()) banner->SetActive(false);
  PlaceNotice();
}

float UI_Handler::noticeShownShare() const {
  return noticeUp_ ? NoticeShownShare(noticeAge_, kNotificationSeconds, noticeHeadStart_) : 0;
}

void UI_Handler::AdvanceNotice(float gameSeconds) {
  // With no notice up, the age stands still and the banner is left where the routine put it.
  if (!noticeUp_) return;
  noticeAge_ += gameSeconds;
  PlaceNotice();
}

// Out of sight is above the screen: the banner hangs from the top, so it rises by its own
// depth below the top plus its height.
void UI_Handler::PlaceNotice() {
  GameObject* banner = Notification_obj.get();
  RectTransform* rect = banner ? banner->GetComponent<RectTransform>() : nullptr;
  if (!rect) return;
  // The rest place is read once, before the first move. Read again later, it would be a point
  // along the slide, and the banner would drift from its authored place.
  if (!noticeRestKnown_) {
    noticeRest_ = rect->anchoredPosition;
    noticeRestKnown_ = true;
  }
  // With a rest y of -40 and a height of 100 the way out is 140: share 0 gives y 100, share 0.5
  // gives 30 and share 1 gives -40. A banner resting at or above the top needs only its height.
  const float outOfSight = std::max(0.0f, -noticeRest_.y) + rect->sizeDelta.y;
  const float share = noticeUp_ ? noticeShownShare() : 1;  // hidden, it rests in place
  rect->anchoredPosition = {noticeRest_.x, noticeRest_.y + (1 - share) * outOfSight};
}

// Unlike the settings and pause toggles, this one plays no click and leaves the ad-break hold as
// it was.
void UI_Handler::ToggleBackPackPanel(bool toggle) {
  if (toggle) {
    ShowMRec("back_pck_pnl");
    isPaused = true;
    SendEvent("Bag_Clk");
    Time::set_timeScale(0);
  } else {
    HideMRec();
    isPaused = false;
    Time::set_timeScale(1);
    // Asked for after isPaused is cleared, so the pause query answers false from here on. The
    // remote config flag decides whether closing shows an advert at all.
    if (JorvRemoteConfig::Intr_bck_pack_pnl_clos) ShowInterstitial("Intr_bck_pack_pnl_clos");
  }
  Show(BackPack_Panel, toggle);
}

void UI_Handler::ToggleSettingsPanel(bool toggle) {
  PlayClickSound();
  if (toggle) {
    ShowMRec("setting_pnl");
    HoldAdBreaks(true);
    isPaused = true;
    Time::set_timeScale(0);
  } else {
    Time::set_timeScale(1);
    HideMRec();
    HoldAdBreaks(false);
    isPaused = false;
  }
  Show(SettingsPanel, toggle);
}

void UI_Handler::TogglePausePanel(bool toggle) {
  PlayClickSound();
  if (toggle) {
    // Set before the interstitial is requested, so an advert that asks the pause query finds the
    // game stopped and the panel's pause outlasts it.
    isPaused = true;
    ShowMRec("pas_scrn");
    HoldAdBreaks(true);
    ShowInterstitial("Intr_pause_pnl");
    SendEvent("Intr_pause_pnl");
    Time::set_timeScale(0);
  } else {
    HideMRec();
    HoldAdBreaks(false);
    isPaused = false;
    Time::set_timeScale(1);
  }
  Show(PausePanel, toggle);
}

void UI_Handler::ToggleIndexPanel(bool toggle) {
  PlayClickSound();
  Show(IndexPanel, toggle);
}

// isPaused and the ad-break hold are left as the pause panel set them; closing the settings panel
// through its toggle then releases both. The MRec is hidden and shown again so that it runs under
// the settings placement.
void UI_Handler::GoSettingFromPause() {
  HideMRec();
  Show(SettingsPanel, true);
  Show(PausePanel, false);
  ShowMRec("setting_pnl");
  Time::set_timeScale(0);
}

void UI_Handler::ResumeGame() {
  HideMRec();
  HoldAdBreaks(false);
  isPaused = false;
  Show(PausePanel, false);
  Time::set_timeScale(1);
}

void UI_Handler::RewardedCashBtn_GamePlay() {
  // The reward can arrive long after the click, so the callback holds a handle and not `this`; if
  // the HUD is gone by then, the reward is dropped.
  Ref<UI_Handler> self(this);
  ShowRewarded("cash_get_btn", [self] {
    if (UI_Handler* hud = self.get()) hud->GiveReward();
  });
}

void UI_Handler::GiveReward() { rewardedCashGranted.Invoke(); }

// Lists the widgets, the button group and isPaused. Run-time state, such as the notice and cash
// counters, is left out, and so is the rewardedCashGranted event.
void UI_Handler::Fields(FieldList<UI_Handler>& f) {
  f("PlayerCash_Text", &UI_Handler::PlayerCash_Text)("BuyButton", &UI_Handler::BuyButton)(
      "PickDeduzIzoBtn", &UI_Handler::PickDeduzIzoBtn)("PlaceDeduzIzoBtn",
                                                       &UI_Handler::PlaceDeduzIzoBtn)(
      "SellDeduzIzoBtn", &UI_Handler::SellDeduzIzoBtn)("StealDeduzIzoBtn",
                                                       &UI_Handler::StealDeduzIzoBtn)(
      "PlayerAttack_Btn", &UI_Handler::PlayerAttack_Btn)("PlayButton", &UI_Handler::PlayButton)(
      "ExitButton", &UI_Handler::ExitButton)("Notification_obj", &UI_Handler::Notification_obj)(
      "Notification_Text", &UI_Handler::Notification_Text)(
      "BackPack_Panel", &UI_Handler::BackPack_Panel)("SettingsPanel", &UI_Handler::SettingsPanel)(
      "PausePanel", &UI_Handler::PausePanel)("IndexPanel", &UI_Handler::IndexPanel)(
      "isPaused", &UI_Handler::isPaused)(
      "PlayerControls", &UI_Handler::PlayerControls)("ChipAdDialogue", &UI_Handler::ChipAdDialogue)(
      "AlreadyHaveChipAdDialogue", &UI_Handler::AlreadyHaveChipAdDialogue)(
      "AlreadyRewardGrantedPNGs", &UI_Handler::AlreadyRewardGrantedPNGs)(
      "RewardGrantedDialog", &UI_Handler::RewardGrantedDialog)(
      "RewardGrantedPNGs", &UI_Handler::RewardGrantedPNGs)("TurnPopupUI", &UI_Handler::TurnPopupUI)(
      "Health", &UI_Handler::Health)("playerHeartIcons", &UI_Handler::playerHeartIcons)(
      "aiHeartIcons", &UI_Handler::aiHeartIcons)("adCountdown", &UI_Handler::adCountdown)(
      "tossAnimation", &UI_Handler::tossAnimation)("winScreen", &UI_Handler::winScreen)(
      "loseScreen", &UI_Handler::loseScreen)("turnLabel", &UI_Handler::turnLabel)(
      "winSummary", &UI_Handler::winSummary)("loseSummary", &UI_Handler::loseSummary)("AdFillBar", &UI_Handler::AdFillBar)(
      "buttons", &UI_Handler::buttons)("CashPanel", &UI_Handler::CashPanel)(
      "aiHeartsLabel", &UI_Handler::aiHeartsLabel)("BaseLock_obj", &UI_Handler::BaseLock_obj)(
      "BaseLockFill", &UI_Handler::BaseLockFill)("BaseLockText", &UI_Handler::BaseLockText)(
      "ActionPuff", &UI_Handler::ActionPuff);
}

DZ_REGISTER_COMPONENT(UI_Handler);

}  // namespace dz
