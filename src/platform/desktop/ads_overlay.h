// The test adverts in the window, drawn over the game and the HUD: the banner strip and the
// MREC box while the network has them on screen, full-screen interstitial and app-open
// adverts whose close button appears after a few seconds, rewarded adverts with a count-down
// that earn their reward only when watched to the end, and the game's ad-break and loading
// panels. Everything is labelled as a test advert. Sizes are in ImGui units.
#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

struct ImDrawList;
struct ImFont;

namespace dz {
class AdNetwork;
}

namespace dz::desktop {

// The game's own advert panels, as the window should show them.
struct AdPanels {
  bool isBreakPanelShown = false;
  bool isLoadingPanelShown = false;
  float breakSecondsLeft = -1;       // the ad-break countdown, or below 0 when none runs
  std::function<void()> onContinue;  // the break panel's button
};

class AdsOverlay {
 public:
  static constexpr double kCloseButtonAfterSeconds = 3;

  // networks: the mediation network and the second SDK's (either may be null).
  void Draw(ImDrawList& list, ImFont* font, std::initializer_list<const AdNetwork*> networks,
            const AdPanels& panels, float width, float height);
  // A press at (x, y): true when an advert or a panel took it (the game must not see it). The
  // banner and the medium rectangle take the presses on them, as an advert view does.
  bool HandlePress(float x, float y, std::initializer_list<AdNetwork*> networks,
                   const AdPanels& panels);

 private:
  struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Contains(float x, float y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
  };
  bool isCloseShown_ = false;
  bool isContinueShown_ = false;
  bool isFullScreenUp_ = false;
  Box close_;
  Box continue_;
  std::vector<Box> views_;  // the banners and medium rectangles drawn last

};

}  // namespace dz::desktop
