// Where the test network's banner and medium rectangle stand on a screen, as the window draws
// them over the game: both centred horizontally, the banner on the bottom edge, the medium
// rectangle near the top. Their sizes follow the screen's height (one unit is height / 720,
// at least 0.5), as an advert view's density-independent size does on a phone. The HUD leaves
// room for them (AdaptivePanelByInspector), and scripted taps on them reach the advert.
#pragma once

#include "platform/ui/rect.h"

namespace dz {

inline constexpr float kBannerWidthUnits = 320, kBannerHeightUnits = 50;
inline constexpr float kMRecWidthUnits = 300, kMRecHeightUnits = 250;
inline constexpr float kMRecTopMarginUnits = 70;  // from the top edge

float AdvertUnit(float screenHeight);

// In the screen's own units (pixels, or a window's units), origin bottom left.
Rect BannerArea(float screenWidth, float screenHeight);
Rect MRecArea(float screenWidth, float screenHeight);

}  // namespace dz
