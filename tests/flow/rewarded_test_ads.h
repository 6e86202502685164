// Rewarded videos for tests: every request is watched to its end at once, and the last
// placement asked for is kept.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "ads/ad_calls.h"

namespace dz::test {

class InstantRewards {
 public:
  InstantRewards() {
    menu_ads::SetRewardedProvider([this](std::string_view placement, std::function<void()> reward) {
      last = std::string(placement);
      reward();
      return true;
    });
  }
  ~InstantRewards() { menu_ads::SetRewardedProvider(nullptr); }
  InstantRewards(const InstantRewards&) = delete;
  InstantRewards& operator=(const InstantRewards&) = delete;
  std::string last;
};

}  // namespace dz::test
