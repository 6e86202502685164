/*
 * Places the two adverts by turning fixed sizes in units into screen rectangles, both scaled by
 * the one factor from AdvertUnit.
 */
#include "platform/ui/advert_areas.h"

#include <algorithm>

namespace dz {

float AdvertUnit(float screenHeight) { return std::max(0.5f, screenHeight / 720.f); }

Rect BannerArea(float screenWidth, float screenHeight) {
  const float unit = AdvertUnit(screenHeight);
  const float w = kBannerWidthUnits * unit, h = kBannerHeightUnits * unit;
  return {(screenWidth - w) / 2, 0, w, h};
}

Rect MRecArea(float screenWidth, float screenHeight) {
  const float unit = AdvertUnit(screenHeight);
  const float w = kMRecWidthUnits * unit, h = kMRecHeightUnits * unit;
  // y is the lower edge: on a 720-high screen it is 720 - 70 - 250 = 400.
  return {(screenWidth - w) / 2, screenHeight - kMRecTopMarginUnits * unit - h, w, h};
}

}  // namespace dz
