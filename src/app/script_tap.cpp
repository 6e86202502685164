/*
 * Names what would take a press at a screen point by testing covers in a fixed order, and asks the
 * UI raycast only when no cover claims it. WhyTapMisses puts a button's centre through the same
 * test and words the result as the end of a sentence about the button.
 */
#include "app/script_tap.h"

#include <fmt/format.h>

#include "ads/ads_manager.h"
#include "platform/ads/ad_network.h"
#include "platform/camera/camera.h"
#include "platform/core/game_object.h"
#include "platform/device/system_dialogs.h"
#include "platform/ui/advert_areas.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"

namespace dz {
namespace {

// What covers the point before the game's UI, or empty.
std::string AdvertCover(Vec2 point) {
  // The first match wins, so covers that take the whole screen are tested before the adverts that
  // depend on the point.
  if (const SystemDialogs* dialogs = SystemDialogs::Current(); dialogs && dialogs->Waiting())
    return "a system dialog";
  // Either entry can be null, as in a run without adverts, so both loops check before use.
  const AdNetwork* networks[] = {AdNetwork::Current(), AdNetwork::Second()};
  for (const AdNetwork* network : networks) {
    if (network && network->FullScreen()) return "a full-screen advert";
  }
  if (const AdsManager* ads = AdsManager::instance.get()) {
    if (ads->isBreakPanelShown()) return "the ad-break panel";
    if (ads->isLoadingPanelShown()) return "the advert loading panel";
  }
  const auto width = static_cast<float>(Screen::width());
  const auto height = static_cast<float>(Screen::height());
  for (const AdNetwork* network : networks) {
    if (!network) continue;
    if (network->IsOnScreen(AdFormat::Banner) && BannerArea(width, height).Contains(point))
      return "the banner advert";
    if (network->IsOnScreen(AdFormat::MRec) && MRecArea(width, height).Contains(point))
      return "the medium-rectangle advert";
  }
  return {};
}

}  // namespace

TapTaker FindTapTaker(Engine& engine, Vec2 screenPoint) {
  TapTaker taker{AdvertCover(screenPoint), {}};
  // Under a cover, ui keeps its default value, so callers must look at cover first.
  if (taker.cover.empty()) taker.ui = UiRaycastHit(engine, screenPoint);
  return taker;
}

std::string WhyTapMisses(Engine& engine, const Button& button) {
  const RectTransform* rect = button.GetComponent<RectTransform>();
  if (!rect) return "has no place on the screen";
  const Vec2 centre = rect->ScreenRect().center();
  // The upper bounds are exclusive: on a screen 1080 pixels wide, x = 1079.5 is on it and 1080 is
  // off.
  if (centre.x < 0 || centre.y < 0 || centre.x >= static_cast<float>(Screen::width()) ||
      centre.y >= static_cast<float>(Screen::height())) {
    return "is off the screen";
  }
  const TapTaker taker = FindTapTaker(engine, centre);
  if (!taker.cover.empty()) return "is covered by " + taker.cover;
  if (taker.ui.widget == &button) return {};
  if (!taker.ui.object) return "takes no taps";  // e.g. a canvas group that lets them through
  return fmt::format("is under '{}'", taker.ui.object->name());
}

}  // namespace dz
