// The HUD's answers to what the player does and sees happen: the cash display counting and
// popping, the action's sound and world puff, and the base lock's countdown. All of it is
// visual or audible only; none of it touches the game's random numbers or its routines.
#include <algorithm>
#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "hud/sound_manager.h"
#include "hud/ui_handler.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"

namespace dz {
namespace {

constexpr float kCashPopSeconds = 0.3f;  // real time
constexpr float kCashPopGrowth = 0.1f;  // share of its size the display gains at the peak

bool PaysOrCosts(HudAction action) {
  return action == HudAction::Purchase || action == HudAction::Sale;
}

void SetScale(const Ref<GameObject>& object, float scale) {
  if (GameObject* go = object.get()) go->transform().set_localScale(Vec3::one() * scale);
}

}  // namespace

void UI_Handler::Update() {
  AdvanceCash(Time::unscaledDeltaTime());
  AdvanceNotice(Time::deltaTime());
}

void UI_Handler::ShowPlayerCash(int balance, CashFormat format) {
  cashFormat_ = format;
  cashCounter_.SetTarget(balance);
  // The first showing and an unchanged balance are written at once; a change counts.
  if (!cashCounter_.IsCounting()) {
    if (Text* label = PlayerCash_Text.get(); label && cashFormat_)
      label->text = cashFormat_(static_cast<float>(cashCounter_.shown()));
  }
}

void UI_Handler::AdvanceCash(float realSeconds) {
  if (cashCounter_.Advance(realSeconds) && cashFormat_) {
    if (Text* label = PlayerCash_Text.get())
      label->text = cashFormat_(static_cast<float>(cashCounter_.shown()));
  }
  if (cashPopAge_ < 0) return;
  cashPopAge_ += realSeconds;
  if (cashPopAge_ >= kCashPopSeconds) cashPopAge_ = -1;
  SetScale(CashPanel, cashPopScale());
}

float UI_Handler::cashPopScale() const {
  if (cashPopAge_ < 0) return 1;
  return 1 + kCashPopGrowth * std::sin(std::numbers::pi_v<float> * cashPopAge_ / kCashPopSeconds);
}

void UI_Handler::PlayActionFeedback(HudAction action, Vec3 where) {
  ++actionCounts_[static_cast<size_t>(action)];
  if (Sound_Manager* sound = Sound_Manager::instance.get()) sound->PlayActionSfx(action);
  if (PaysOrCosts(action)) cashPopAge_ = 0;
  // Shown again, the burst starts over at its new place.
  if (GameObject* puff = ActionPuff.get()) {
    puff->SetActive(false);
    puff->transform().set_position(where);
    puff->SetActive(true);
  }
}

std::string UI_Handler::LockCountdownText(int secondsLeft) {
  const int seconds = std::max(0, secondsLeft);
  return fmt::format("{}:{:02}", seconds / 60, seconds % 60);
}

void UI_Handler::ShowLockState(float fill, std::string text) {
  if (GameObject* lock = BaseLock_obj.get(); lock && !lock->activeSelf()) lock->SetActive(true);
  if (Image* ring = BaseLockFill.get()) ring->fillAmount = fill;
  if (Text* label = BaseLockText.get()) label->text = std::move(text);
}

void UI_Handler::ShowBaseLock(int secondsLeft, int lockSeconds) {
  const float share = lockSeconds > 0 ? static_cast<float>(secondsLeft) / static_cast<float>(lockSeconds) : 0.0f;
  ShowLockState(share, LockCountdownText(secondsLeft));
}

void UI_Handler::ShowBaseOpen() { ShowLockState(0, kOpenLockText); }

}  // namespace dz
