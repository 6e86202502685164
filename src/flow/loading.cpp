#include "flow/loading.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "ads/ad_calls.h"
#include "platform/core/component_registry.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"

namespace dz {

void Loading::OnEnable() {
  // Over everything else of its canvas, whatever was added after it: a notice or a pop-up
  // must not show through the screen that hides the game while the scene changes.
  transform().SetAsLastSibling();
  if (Image* bar = LoadingBar.get()) bar->fillAmount = 0.0f;
  if (Text* text = LoadingPercentText.get()) text->text = "0%";
  onetime = false;
}

// DemoLoading overrides this without calling it, so only the base kind sets the frame rate target.
void Loading::Start() {
  Application::set_targetFrameRate(60);
  StartLoadNextLevel();
}

void DemoLoading::OnEnable() {
  Loading::OnEnable();
  menu_ads::SendEvent("Loading_Panel_MainMenu_Opened");
  menu_ads::ShowMRec("loading_scrn");
}

void DemoLoading::OnDisable() {
  menu_ads::SendEvent("Loading_Panel_MainMenu_Closed");
  menu_ads::HideMRec();
}

Routine Loading::LoadNextLevel() {
  float t = 0;
  // Each frame adds its share of the duration: at 10 seconds, a frame of 0.02 s adds 0.002, about
  // 500 frames in all.
  while (t < 1) {
    // A zero or negative duration loads at once instead of dividing by it.
    t = LoadingDuration > 0 ? std::clamp(t + Time::deltaTime() / LoadingDuration, 0.0f, 1.0f) : 1.0f;
    if (Image* bar = LoadingBar.get()) bar->fillAmount = t;
    if (Text* text = LoadingPercentText.get()) text->text = fmt::format("{}%", static_cast<int>(std::nearbyint(t * 100)));
    if (t > 0.8f) onetime = true;
    // Waiting after drawing gives the full bar a frame before the scene changes.
    co_await NextFrame{};
  }
  if (Text* text = LoadingPercentText.get()) text->text = "100%";
  SceneManager::LoadScene(Scenename);
}

DZ_REGISTER_COMPONENT(Loading);
DZ_REGISTER_COMPONENT(DemoLoading);

}  // namespace dz
