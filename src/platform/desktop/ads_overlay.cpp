/*
 * Paints the advert panels, the banner and MREC views and one full-screen advert into an ImGui
 * draw list, and decides which presses they take. Draw works back to front: panels, views, then
 * the full-screen advert over them. On the way it records the button and view boxes, with flags
 * for what is showing. HandlePress tests a press front to back against that record, so its answer
 * for buttons and views follows the last Draw.
 */
#include "platform/desktop/ads_overlay.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/ads/ad_network.h"
#include "platform/desktop/centred_text.h"
#include "platform/ui/advert_areas.h"

namespace dz::desktop {

namespace {

constexpr ImU32 kShade = IM_COL32(0, 0, 0, 170);
constexpr ImU32 kAdvert = IM_COL32(40, 70, 140, 255);
constexpr ImU32 kAdvertEdge = IM_COL32(250, 210, 60, 255);
constexpr ImU32 kButton = IM_COL32(230, 230, 230, 255);
constexpr ImU32 kText = IM_COL32(255, 255, 255, 255);
constexpr ImU32 kDark = IM_COL32(20, 20, 20, 255);

const char* FullScreenTitle(AdFormat format) {
  switch (format) {
    case AdFormat::Rewarded:
      return "TEST ADVERT - rewarded video";
    case AdFormat::AppOpen:
      return "TEST ADVERT - app open";
    default:
      return "TEST ADVERT - interstitial";
  }
}

}  // namespace

void AdsOverlay::Draw(ImDrawList& list, ImFont* font,
                      std::initializer_list<const AdNetwork*> networks, const AdPanels& panels,
                      float width, float height) {
  // close_ and continue_ keep their old boxes between calls, so clearing these flags is what
  // retires them.
  isCloseShown_ = isContinueShown_ = isFullScreenUp_ = false;
  views_.clear();
  const float unit = AdvertUnit(height);  // the views' density-independent size
  // The game's panels first: the views stay on top of them, as the SDK's views do.
  if (panels.isBreakPanelShown || panels.isLoadingPanelShown) {
    list.AddRectFilled(ImVec2(0, 0), ImVec2(width, height), kShade);
    const float cy = height * (panels.isBreakPanelShown ? 0.62f : 0.5f);
    Centred(list, font, 34 * unit, width * 0.5f, cy, kText,
            panels.isBreakPanelShown ? "AD BREAK" : "Loading advert...");
    if (panels.isBreakPanelShown) {
      const float w = 220 * unit, h = 60 * unit;
      // With unit 1 and a width of 1280 the button spans x 530 to 750. HandlePress tests this same
      // box.
      continue_ = Box{(width - w) * 0.5f, cy + 40 * unit, (width + w) * 0.5f, cy + 40 * unit + h};
      list.AddRectFilled(ImVec2(continue_.x0, continue_.y0), ImVec2(continue_.x1, continue_.y1),
                         kButton, 8);
      Centred(list, font, 24 * unit, width * 0.5f, (continue_.y0 + continue_.y1) * 0.5f, kDark,
              "CONTINUE");
      isContinueShown_ = true;
    }
  }
  const AdNetwork* fullScreen = nullptr;
  for (const AdNetwork* network : networks) {
    if (!network) continue;
    // The first network listed with a full-screen advert wins, and is painted only after the views
    // of all networks. HandlePress closes the first one it finds, so both lists need the same
    // order.
    if (network->FullScreen() && !fullScreen) fullScreen = network;
    if (network->IsOnScreen(AdFormat::Banner)) {
      const Rect area = BannerArea(width, height);
      const float w = area.width, h = area.height;
      const float x0 = area.x, y0 = height - area.yMax();  // ImGui's y grows downwards
      // The strip runs down to the window's bottom edge rather than to y0 + h, so a gap beneath
      // the area would be covered too.
      views_.push_back(Box{x0, y0, x0 + w, height});
      list.AddRectFilled(ImVec2(x0, y0), ImVec2(x0 + w, height), kAdvert);
      list.AddRect(ImVec2(x0, y0), ImVec2(x0 + w, height), kAdvertEdge, 0, 0, 2);
      Centred(list, font, 16 * unit, width * 0.5f, y0 + h * 0.5f, kText,
              "TEST ADVERT - banner (" + network->placement(AdFormat::Banner) + ")");
    }
    if (network->IsOnScreen(AdFormat::MRec)) {
      const Rect area = MRecArea(width, height);
      const float w = area.width, h = area.height;
      // An area with y 100 and height 250 in a window 720 high gives y0 = 720 - 350 = 370 and a
      // bottom at 620.
      const float x0 = area.x, y0 = height - area.yMax();
      views_.push_back(Box{x0, y0, x0 + w, y0 + h});
      list.AddRectFilled(ImVec2(x0, y0), ImVec2(x0 + w, y0 + h), kAdvert);
      list.AddRect(ImVec2(x0, y0), ImVec2(x0 + w, y0 + h), kAdvertEdge, 0, 0, 2);
      Centred(list, font, 18 * unit, width * 0.5f, y0 + h * 0.4f, kText, "TEST ADVERT");
      Centred(list, font, 14 * unit, width * 0.5f, y0 + h * 0.6f, kText,
              "MREC (" + network->placement(AdFormat::MRec) + ")");
    }
  }
  if (!fullScreen) return;
  const AdNetwork* network = fullScreen;
  const AdFormat format = *network->FullScreen();
  isFullScreenUp_ = true;
  list.AddRectFilled(ImVec2(0, 0), ImVec2(width, height), kAdvert);
  list.AddRect(ImVec2(8, 8), ImVec2(width - 8, height - 8), kAdvertEdge, 0, 0, 4);
  Centred(list, font, 40 * unit, width * 0.5f, height * 0.42f, kText, FullScreenTitle(format));
  Centred(list, font, 20 * unit, width * 0.5f, height * 0.52f, kText,
          "placement: " + network->placement(format));
  const double left = network->FullScreenSecondsLeft();
  const double elapsed = network->FullScreenSeconds() - left;
  if (format == AdFormat::Rewarded) {
    // Rounded up: 4.2 s left reads as 5, and the count does not show 0 before the earned line
    // replaces it.
    Centred(list, font, 26 * unit, width * 0.5f, height * 0.62f, kText,
            left > 0 ? "Reward in " + std::to_string(static_cast<int>(std::ceil(left))) + " s"
                     : std::string("Reward earned"));
  }
  // A rewarded advert can be closed from its first frame. Others wait for 3 s: one of 5 s with 1.5
  // s left has run 3.5 s and gets its button. Testing left lets a shorter advert be closed once it
  // is over.
  const bool isCloseDue =
      format == AdFormat::Rewarded || elapsed >= kCloseButtonAfterSeconds || left <= 0;
  if (!isCloseDue) return;
  const float s = 44 * unit;
  close_ = Box{width - s - 20 * unit, 20 * unit, width - 20 * unit, 20 * unit + s};
  list.AddRectFilled(ImVec2(close_.x0, close_.y0), ImVec2(close_.x1, close_.y1), kButton, s * 0.5f);
  Centred(list, font, 26 * unit, (close_.x0 + close_.x1) * 0.5f, (close_.y0 + close_.y1) * 0.5f,
          kDark, "X");
  isCloseShown_ = true;
}

bool AdsOverlay::HandlePress(float x, float y, std::initializer_list<AdNetwork*> networks,
                             const AdPanels& panels) {
  if (isFullScreenUp_) {
    if (isCloseShown_ && close_.Contains(x, y)) {
      for (AdNetwork* network : networks) {
        if (network && network->FullScreen()) {
          network->CloseFullScreen();
          break;
        }
      }
    }
    return true;  // a full-screen advert takes every press
  }
  // Both tests matter: the button was drawn, and the panel is still wanted now. A press beside the
  // button is swallowed without calling onContinue, which may be empty.
  if (isContinueShown_ && panels.isBreakPanelShown) {
    if (continue_.Contains(x, y) && panels.onContinue) panels.onContinue();
    return true;
  }
  if (panels.isLoadingPanelShown) return true;
  return std::any_of(views_.begin(), views_.end(),
                     [x, y](const Box& view) { return view.Contains(x, y); });
}

}  // namespace dz::desktop
