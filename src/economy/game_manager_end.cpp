// The two ends of a table game.
#include "economy/game_manager.h"

#include "analytics/jorv_analysis_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"

namespace dz {

// The ads facade is not in the game yet: the medium rectangle (placed as the screen's event)
// and the interstitial "Intr_bck_pack_pnl_clos" are skipped, as they are whenever it is
// missing.
void GameManager::ShowEndScreen(const Ref<GameObject> UI_Handler::*screen, const char* event) {
  UI_Handler* hud = Hud();
  if (hud) hud->isPaused = true;
  SendAnalyticsEvent(event);
  Time::set_timeScale(kEndScreenTimeScale);
  if (GameObject* shown = hud ? (hud->*screen).get() : nullptr) shown->SetActive(true);
}

void GameManager::PlayerWin() { ShowEndScreen(&UI_Handler::winScreen, "Win_Screen"); }
void GameManager::PlayerLose() { ShowEndScreen(&UI_Handler::loseScreen, "Lose_Screen"); }

}  // namespace dz
