// The window's view of the game's advert panels (the ads facade's break and loading panels).
#pragma once

#include "platform/desktop/ads_overlay.h"

namespace dz {

desktop::AdPanels CurrentAdPanels();

}  // namespace dz
