// The advert unit identifiers and SDK keys of the build. An empty unit switches its format off.
#pragma once

#include <string>

namespace dz {

struct AdsIds {
  static std::string InterstitialAdUnitId() { return "3f1c2a9b7d4e5f60"; }
  static std::string RewardedAdUnitId() { return "9a8b7c6d5e4f3a21"; }
  static std::string BannerAdUnitId() { return "0b1c2d3e4f5a6b7c"; }
  static std::string MRECBannerAdUnitId() { return "7c6b5a4f3e2d1c0b"; }
  static std::string AppOpenAdUnitId_MAX() { return "5e4d3c2b1a0f9e8d"; }
};

}  // namespace dz
