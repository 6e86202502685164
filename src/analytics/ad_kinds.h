// The advert kinds that game code passes to the mediation controller and that analytics
// reports, in their declared order. They live here, below the adverts, because analytics
// names its events after them.
#pragma once

namespace dz {

enum class AdType {
  STATIC,
  INTERSTITIAL,
  REWARDED,
  REWARDED_INTERSTITIAL,
  NO_AD,
  OPEN_AD,
  OPEN_AD_MAX,
  INTERSTITIAL_LIMITED,
};

enum class BannerAdTypes { BANNER, ADAPTIVE, NATIVE, IDLE_NATIVE };

}  // namespace dz
