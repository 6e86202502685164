#include "flow/pause_panel.h"

#include "ads/ad_calls.h"
#include "platform/ui/bind_click.h"
#include "flow/settings_panel.h"
#include "hud/ui_handler.h"
#include "platform/core/component_registry.h"
#include "platform/core/time.h"

namespace dz {

void PausePanel::Awake() {
  Bind(buttons.settings, &PausePanel::Settings);
  Bind(buttons.resume, &PausePanel::Resume);
  Bind(buttons.menu, &PausePanel::FakeLoadMenu);
  Bind(buttons.retry, &PausePanel::Retry);
  Bind(buttons.next, &PausePanel::Next);
  Bind(buttons.privacy, &PausePanel::PrivacyURL);
  Bind(buttons.help, &PausePanel::ShowHelp);
}

void PausePanel::OnEnable() {
  if (HelpPage* page = Help.get()) page->gameObject().SetActive(false);
}

// Wraps the member pointer in a lambda because BindClick hands its callback the panel, on which
// the handler is then called.
void PausePanel::Bind(const Ref<Button>& ref, void (PausePanel::*handler)()) {
  BindClick<PausePanel>(ref, *this, [handler](PausePanel& panel) { (panel.*handler)(); });
}

void PausePanel::Settings() {
  PlayClickSound();
  if (UI_Handler* hud = UI_Handler::Instance.get()) hud->GoSettingFromPause();
}

void PausePanel::Resume() {
  PlayClickSound();
  if (UI_Handler* hud = UI_Handler::Instance.get()) hud->ResumeGame();
}

// The game moves on to a loading panel: it is no longer paused, and the loading bar runs on
// game time. The medium rectangle the pause or end screen showed goes with it, or it would
// stay over the next scene's menu.
void PausePanel::EndPause() {
  if (UI_Handler* hud = UI_Handler::Instance.get()) hud->isPaused = false;
  Time::set_timeScale(1);
  menu_ads::HideMRec();
}

void PausePanel::FakeLoadMenu() {
  PlayClickSound();
  EndPause();
  if (GameObject* screen = Loading.get()) screen->SetActive(true);
}

void PausePanel::Retry() {
  PlayClickSound();
  EndPause();
  if (GameObject* screen = loadingToGameplay.get()) screen->SetActive(true);
}

void PausePanel::Next() { Retry(); }

void PausePanel::PrivacyURL() { OpenPrivacyPolicy(); }

void PausePanel::ShowHelp() {
  if (HelpPage* page = Help.get()) page->Open();
}

DZ_REGISTER_COMPONENT(PausePanel);

}  // namespace dz
