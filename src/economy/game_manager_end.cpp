// The two ends of a table game.
#include "economy/game_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"

namespace dz {

// The ads and analytics facades are not in the game yet: the medium rectangle ("Win_Screen"
// or "Lose_Screen"), the analytics event of the same name and the interstitial
// "Intr_bck_pack_pnl_clos" are skipped, as they are whenever those facades are missing.
void GameManager::ShowEndScreen(const Ref<GameObject> UI_Handler::*screen) {
  UI_Handler* hud = Hud();
  if (hud) hud->isPaused = true;
  Time::set_timeScale(kEndScreenTimeScale);
  if (GameObject* shown = hud ? (hud->*screen).get() : nullptr) shown->SetActive(true);
}

void GameManager::PlayerWin() { ShowEndScreen(&UI_Handler::winScreen); }
void GameManager::PlayerLose() { ShowEndScreen(&UI_Handler::loseScreen); }

}  // namespace dz
