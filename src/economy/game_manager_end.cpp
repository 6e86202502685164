// The two ends of a table game.
#include "economy/game_manager.h"

#include "ads/ads_manager.h"
#include "analytics/jorv_analysis_manager.h"
#include "analytics/jorv_remote_config.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"

namespace dz {

// `event` names the screen: the medium rectangle's placement and the analytics event.
void GameManager::ShowEndScreen(const Ref<GameObject> UI_Handler::*screen, const char* event) {
  AdsManager* ads = AdsManager::instance.get();
  if (ads) ads->ShowMRec(event);
  UI_Handler* hud = Hud();
  if (hud) hud->isPaused = true;
  SendAnalyticsEvent(event);
  Time::set_timeScale(kEndScreenTimeScale);
  if (GameObject* shown = hud ? (hud->*screen).get() : nullptr) shown->SetActive(true);
  if (JorvRemoteConfig::Intr_bck_pack_pnl_clos && ads) {
    ads->ShowInterstitialAd("Intr_bck_pack_pnl_clos", false);
  }
}

void GameManager::PlayerWin() { ShowEndScreen(&UI_Handler::winScreen, "Win_Screen"); }
void GameManager::PlayerLose() { ShowEndScreen(&UI_Handler::loseScreen, "Lose_Screen"); }

}  // namespace dz
