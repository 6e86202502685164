/*
 * Loads the next scene behind a progress bar and runs the timed panels between menu pages. The
 * first scene of the build starts its load from Start; elsewhere StartBtn does it, reached from
 * other code through Instance and StartGameFromMenu. LoadSceneAsync holds the new scene back until
 * the delay has passed, then lets it in. LoadScreen only animates a bar before opening a panel,
 * and Update turns that bar's fill into text.
 */
#include "flow/load_scene_manager.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "ads/ad_calls.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/foundation/log.h"

namespace dz {

// The slower of load and clock decides what shows: with the load ready after 2 of 4 seconds,
// min(1, 0.5) gives 0.5. The clock may run past 1, but the clamped load caps the result.
float HeldBackLoadShown(float progress, float elapsed, float delay) {
  const float loaded = std::clamp(progress / SceneManager::kHeldBackProgress, 0.0f, 1.0f);
  // A zero delay shows the load alone rather than dividing by it.
  const float timed = delay > 0 ? elapsed / delay : 1.0f;
  return std::min(loaded, timed);
}

// Halves go to the even number, so 0.125 gives 12.5 and shows 12, while 0.375 gives 37.5 and shows
// 38.
std::string HeldBackLoadPercent(float shown) {
  // nearbyint rounds in the current mode, which is to nearest with halves to even.
  return fmt::format("{}<color=green>%</color>", static_cast<int>(std::nearbyint(shown * 100)));
}

void StartGameFromMenu() {
  if (LoadSceneManager* manager = LoadSceneManager::Instance.get()) manager->StartBtn();
}

void LoadSceneManager::Awake() {
  Instance = Ref<LoadSceneManager>(this);
  // The bar is set in the scene as a RectTransform; its Image is looked up once here for Update
  // and LoadScreen.
  if (RectTransform* bar = progressBar.get())
    progressImage = Ref<Image>(bar->gameObject().GetComponent<Image>());
  WireButtons();
}

void LoadSceneManager::Start() {
  if (SceneManager::GetActiveScene().buildIndex == 0) StartRoutine(LoadSceneAsync());
  Application::set_targetFrameRate(60);
}

void LoadSceneManager::Update() {
  Image* image = progressImage.get();
  Text* text = progressText.get();
  if (image && text) text->text = fmt::format("{:.0f} %", image->fillAmount * 100);
}

Routine LoadSceneManager::LoadSceneAsync() {
  co_await WaitForSeconds{kLoadStartWaitSeconds};
  const float delay = regularLoadDelay;
  asyncLoad = SceneManager::LoadSceneAsync(sceneName);
  if (!asyncLoad) co_return;  // not in the build list; the scene manager logged it
  // Has to be set before the first wait, or the scene could take over before the bar has run its
  // time.
  asyncLoad->allowSceneActivation = false;
  float elapsed = 0;
  while (!asyncLoad->isDone()) {
    elapsed += Time::deltaTime();
    const float shown = HeldBackLoadShown(asyncLoad->progress(), elapsed, delay);
    if (Image* bar = fillBar.get()) bar->fillAmount = shown;
    if (Text* text = percentageText.get()) text->text = HeldBackLoadPercent(shown);
    // The delay alone ends the wait, even if the load is still going. The test comes after the
    // drawing, so a zero delay still draws the bar once.
    if (elapsed >= delay) break;
    co_await NextFrame{};
  }
  // The banner raised for the loading screen is taken down before the new scene is allowed in.
  menu_ads::HideMRec();
  asyncLoad->allowSceneActivation = true;
}

void LoadSceneManager::StartBtn() {
  if (isLoading_) return;  // a second press would start a second load of the same scene
  isLoading_ = true;
  if (GameObject* panel = LoadingPanel.get()) panel->SetActive(true);
  // The banner is asked for one frame later, when the panel is already active.
  StartRoutine(ShowAdsNextFrame());
  StartRoutine(LoadSceneAsync());
}

Routine LoadSceneManager::ShowAdsNextFrame() {
  co_await NextFrame{};
  ShowAds();
}

void LoadSceneManager::ShowAds() { menu_ads::ShowMRec("loading_scrn"); }

void LoadSceneManager::LoadScreen(const Ref<GameObject>& temp) {
  // A restarted fill stops the old one, whose completion then opens nothing.
  fillTween.Kill();
  Image* image = progressImage.get();
  if (!image) {
    Log::Warning("LoadSceneManager: the timed panel has no bar; opening the panel at once");
    if (GameObject* loading = FakeLoadingCh.get()) loading->SetActive(false);
    if (GameObject* target = temp.get()) target->SetActive(true);
    return;
  }
  image->fillAmount = 0;
  Ref<LoadSceneManager> self(this);
  // The completion runs long after this call returns, so it holds its own copy of temp and a Ref
  // to the manager, which it tests before touching any member.
  fillTween = Tweens::Fill(*image, 1, kTimedPanelSeconds).SetEase(Ease::Linear).OnComplete([self, temp] {
    LoadSceneManager* manager = self.get();
    if (!manager) return;
    menu_ads::HideMRec();
    if (GameObject* loading = manager->FakeLoadingCh.get()) loading->SetActive(false);
    if (GameObject* target = temp.get()) target->SetActive(true);
  });
}

// temp is taken by value because the routine outlives the caller's statement: a reference could
// dangle after the wait.
Routine LoadSceneManager::Load_Ch(Ref<GameObject> temp) {
  co_await NextFrame{};
  LoadScreen(temp);
}

// Closes the timed panel by a plain wait, without the bar, and shows the menu last, after the
// interstitial has been requested.
Routine LoadSceneManager::Load_Menu() {
  co_await WaitForSeconds{kMenuReturnSeconds};
  menu_ads::HideMRec();
  if (GameObject* loading = FakeLoadingCh.get()) loading->SetActive(false);
  menu_ads::ShowInterstitial("Chair_Selection_Close");
  menu_ads::SendEvent("Chair_Selection_Close");
  if (GameObject* menu = Menu.get()) menu->SetActive(true);
}

// progressImage is not listed, since Awake derives it from progressBar.
void LoadSceneManager::Fields(FieldList<LoadSceneManager>& f) {
  f("sceneName", &LoadSceneManager::sceneName)(
      "firstTimeLoadDelay", &LoadSceneManager::firstTimeLoadDelay)(
      "regularLoadDelay", &LoadSceneManager::regularLoadDelay)("fillBar", &LoadSceneManager::fillBar)(
      "percentageText", &LoadSceneManager::percentageText)(
      "LoadingPanel", &LoadSceneManager::LoadingPanel)("Menu", &LoadSceneManager::Menu)(
      "FakeLoadingMode", &LoadSceneManager::FakeLoadingMode)(
      "ModeSelection", &LoadSceneManager::ModeSelection)(
      "TimeSelection", &LoadSceneManager::TimeSelection)(
      "CharacterSelection", &LoadSceneManager::CharacterSelection)(
      "ChairSelection", &LoadSceneManager::ChairSelection)(
      "TableSelection", &LoadSceneManager::TableSelection)(
      "ChipSelection", &LoadSceneManager::ChipSelection)(
      "FakeLoadingCh", &LoadSceneManager::FakeLoadingCh)(
      "progressBar", &LoadSceneManager::progressBar)("progressText", &LoadSceneManager::progressText)(
      "buttons", &LoadSceneManager::buttons);
}

DZ_REGISTER_COMPONENT(LoadSceneManager);

}  // namespace dz
