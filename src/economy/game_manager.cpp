/*
 * Keeps the player's money and trade counters in the preference store and mirrors the balance to
 * the HUD. Changes go through UpdatePlayerCash or Count, which write the new value at once and
 * only flag a disk save; LateUpdate then commits everything the frame changed in one go. The
 * ad-break countdown is driven by the ads facade's events, which are subscribed to only while the
 * hub is enabled.
 */
#include "economy/game_manager.h"

#include <climits>
#include <cstdint>

#include <fmt/format.h>
#include "ads/ads_manager.h"
#include "analytics/jorv_analysis_manager.h"
#include "analytics/jorv_remote_config.h"
#include "economy/base_manager.h"
#include "economy/deduzizo_controller.h"
#include "economy/deduzizo_spawner.h"
#include "economy/money_format.h"

#include "platform/core/component_registry.h"
#include "platform/foundation/math.h"
#include "platform/storage/prefs.h"
#include "platform/core/time.h"

namespace dz {

void GameManager::Start() {
  UpdatePlayerCash(kStartCredit);
  Application::set_targetFrameRate(60);
  BindRespawnButton();
  if (UI_Handler* hud = Hud())
    hud->rewardedCashGranted.Add(this, &GameManager::CreditRewardedCash);
  if (JorvRemoteConfig::timerAdDelay <= 0) return;
  if (GameObject* bar = TimerBar.get()) bar->SetActive(true);
  if (AdsManager* ads = AdsManager::instance.get()) ads->StartAdBreak();
  if (GameObject* display = ImmersiveAds.get()) {
    // The display is toggled only when its state differs from the remote setting.
    if (display->activeSelf() != JorvRemoteConfig::Im_all)
      display->SetActive(JorvRemoteConfig::Im_all);
  }
  SendAnalyticsEvent("Gameplay_start");
}

int GameManager::PlayerCash() const { return Prefs::GetInt(kPlayerCashKey, 0); }
void GameManager::set_PlayerCash(int value) { Prefs::SetInt(kPlayerCashKey, value); }

void GameManager::UpdatePlayerCash(int amount) {
  // In 64 bits, so that a large credit saturates instead of wrapping negative (which the
  // clamp would then turn into a wiped balance).
  const int64_t sum = int64_t{PlayerCash()} + amount;
  // Clamps at both ends: a balance of 300 with an amount of -1000 becomes 0, and INT_MAX - 500
  // plus 2000 becomes INT_MAX. A spender that skips its affordability check therefore pays less
  // than the price instead of going into debt.
  const int balance = static_cast<int>(sum < 0 ? 0 : (sum > INT_MAX ? INT_MAX : sum));
  set_PlayerCash(balance);
  RequestSave();
  if (UI_Handler* hud = Hud()) hud->ShowPlayerCash(balance, &FormatMoney);
  // Comes after the new balance is stored, so anything that reads PlayerCash during the repaint
  // sees the current value.
  DeduzIzoController::RepaintBuyOffer();
}

// The counter is passed by reference, so the public field and its stored value move together; key
// must be the one that belongs to that counter.
void GameManager::Count(int& counter, const char* key) {
  ++counter;
  Prefs::SetInt(key, counter);
  RequestSave();
}

void GameManager::LateUpdate() { SaveIfRequested(); }

void GameManager::SaveIfRequested() {
  if (!isSaveRequested_) return;
  isSaveRequested_ = false;
  Prefs::Save();  // a failed save keeps its changes for the next one (pause or quit at least)
}

void GameManager::AddBought() { Count(DeduzIzoBoughtCount, kBoughtKey); }
void GameManager::AddSold() { Count(DeduzIzoSoldCount, kSoldKey); }
void GameManager::AddStolen() { Count(DeduzIzoStolenCount, kStolenKey); }

// The scene's own UI_MANAGER wins over the global instance. Both may be empty, so callers check
// for null.
UI_Handler* GameManager::Hud() const {
  return UI_MANAGER ? UI_MANAGER.get() : UI_Handler::Instance.get();
}

void GameManager::Fields(FieldList<GameManager>& f) {
  f("RespawnPosition", &GameManager::RespawnPosition)("RespawnButton", &GameManager::RespawnButton)(
      "DeduzIzoBoughtCount", &GameManager::DeduzIzoBoughtCount)(
      "DeduzIzoSoldCount", &GameManager::DeduzIzoSoldCount)(
      "DeduzIzoStolenCount", &GameManager::DeduzIzoStolenCount)("UI_MANAGER", &GameManager::UI_MANAGER)(
      "AdTimerText", &GameManager::AdTimerText)(
      "TimerBar", &GameManager::TimerBar)("ImmersiveAds", &GameManager::ImmersiveAds)(
      "PlayerBase", &GameManager::PlayerBase)("roadSpawner", &GameManager::roadSpawner);
}

std::string GameManager::FormatAdTimer(float secondsLeft) {
  // Rounding to whole seconds before splitting keeps the seconds part below 60: 59.5 becomes 60
  // and shows "01:00", not "00:60", and 75.4 shows "01:15".
  const int seconds = Mathf::RoundToInt(secondsLeft);
  return fmt::format("{:02}:{:02}", seconds / 60, seconds % 60);
}

void GameManager::ShowAdTimer(float secondsLeft, bool pausedOrStopped) {
  Text* text = AdTimerText.get();
  if (!text) return;
  text->text = pausedOrStopped ? std::string() : FormatAdTimer(secondsLeft);
}

void GameManager::OnEnable() {
  // These events are static and can outlive the hub, so each Add here needs its matching Remove in
  // OnDisable.
  AdsManager::AdBreakTimerTick.Add(this, &GameManager::UpdateAdTimerUI);
  AdsManager::AdBreakTimerCleared.Add(this, &GameManager::ResetAdTimerUI);
}
void GameManager::OnDisable() {
  AdsManager::AdBreakTimerTick.Remove(this, &GameManager::UpdateAdTimerUI);
  AdsManager::AdBreakTimerCleared.Remove(this, &GameManager::ResetAdTimerUI);
  // A disabled hub gets no further LateUpdate, so a save still pending from this frame is made
  // now.
  SaveIfRequested();
}

void GameManager::UpdateAdTimerUI() {
  const AdsManager* ads = AdsManager::instance.get();
  if (!ads) return;
  ShowAdTimer(ads->adBreakTimerCheck, ads->PauseAdBreakAds || ads->StopAdBreakAds);
}

void GameManager::ResetAdTimerUI() {
  if (Text* text = AdTimerText.get()) text->text.clear();
}

DZ_REGISTER_COMPONENT(GameManager);

}  // namespace dz
