/*
 * Load resets its bar and requests the loading advert whenever it is enabled, while SplashScreen
 * schedules a single scene change when it starts.
 */
#include "flow/loading_panels.h"

#include "ads/ad_calls.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/ui/image.h"

namespace dz {

void Load::OnEnable() {
  if (RectTransform* bar = progressBar.get()) {
    // The bar is the Image on progressBar's own object; without one, only the advert is requested.
    if (Image* image = bar->gameObject().GetComponent<Image>()) image->fillAmount = 0;
  }
  menu_ads::ShowMRec("loading_scrn");
}

Routine Load::Load_Ch() { co_await WaitForSeconds{kLoadChSeconds}; }

void SplashScreen::Start() {
  Invoke("LoadGamePlay", SplashTIme, [] { SceneManager::LoadScene("GamePlay"); });
}

DZ_REGISTER_COMPONENT(Load);
DZ_REGISTER_COMPONENT(SplashScreen);
DZ_REGISTER_COMPONENT(ModeSelection);

}  // namespace dz
