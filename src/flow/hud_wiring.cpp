/*
 * Connects the HUD to the table game and the settings panel once, at Start. It needs UI_Handler on
 * the same object and takes the panel and buttons from it, passing over whichever of them is
 * empty.
 */
#include "flow/hud_wiring.h"

#include "flow/settings_panel.h"
#include "hud/ui_handler.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/foundation/log.h"
#include "platform/ui/button.h"
#include "tablegame/board_manager.h"

namespace dz {

void HudWiring::Start() {
  UI_Handler* hud = GetComponent<UI_Handler>();
  if (!hud) {
    Log::Warning("HudWiring: no HUD on this object; its buttons stay unbound");
    return;
  }
  // The look sensitivity the player chose holds from the start, not only once the settings
  // panel has been opened.
  if (GameObject* settings = hud->SettingsPanel.get()) {
    if (Settings_Panel* panel = settings->GetComponent<Settings_Panel>())
      panel->RestoreSliderValue();
  }
  // The handlers capture nothing and look the table game up at the click, so it may start before
  // or after the HUD.
  if (Button* play = hud->PlayButton.get())
    play->onClick.Add([] {
      Log::Message("🎯 Play Button Clicked");
      if (BoardManager* game = BoardManager::Instance.get()) game->SitandStart();
    });
  if (Button* exit = hud->ExitButton.get())
    exit->onClick.Add([] {
      Log::Message("🎯 Exit Button Clicked");
      if (BoardManager* game = BoardManager::Instance.get()) game->StandandExit();
    });
}

DZ_REGISTER_COMPONENT(HudWiring);

}  // namespace dz
