// AnalyticsManager: the older event interface. Its operations take their arguments and do
// nothing; nothing in the game calls it.
#pragma once

#include <string>

#include "platform/core/singleton.h"

namespace dz {

class AnalyticsManager : public GenericSingletonClass<AnalyticsManager> {
 public:
  enum class rewardedstate {
    FREE_COINS, EXTRA_LIFE, POWER_INCREASE, HEALTH_INCREASE, UNLOCK_LEVEL, NO_VIDEO,
    UNLOCK_PLAYER, DOUBLE_COINS,
  };
  enum class levelState { LEVEL_STARTED, LEVEL_ENDED, HIGH_LEVEL_STARTED, HIGH_LEVEL_ENDED, OTHER_MODES };

  bool TimeSpentAnalytics = true;

  void MoreGamesQuit() {}
  void MoreGamesCancel() {}
  void MoreGamesMore() {}
  void PrivacyPolicyConsentYes() {}
  void PrivacyPolicyConsentNo() {}
  void PrivacyPolicyDocumentReading() {}
  void HouseAdsNameEvent(const std::string& /*name*/) {}
  void HouseAds_SpecificGameEvent_Click(const std::string& /*name*/, const std::string& /*input*/) {}
  void otherads(const std::string& /*adcompany*/) {}
  void adsServed(const std::string& /*type*/) {}
  void currentVersion() {}
  void GameStartStatus() {}
  void InternetConnection(bool /*check*/) {}
  void characterUnlock(int /*characterId*/) {}
  void characterDeath(int /*levelId*/, int /*characterId*/) {}
  void miniEvents(const std::string& /*events*/, const std::string& /*status*/) {}
  void userTimeSpent() {}
  void rewarded_watch(rewardedstate /*gamestate*/, int /*playerID*/, int /*levelno*/) {}
  void LevelStatus(levelState /*levelstate*/, int /*levelNumber*/) {}
  void rateus() {}
  void moregames() {}
  void AdsLoadStatus(const std::string& /*loc*/) {}
  void InHouseLoadStatus(const std::string& /*loc*/) {}
  void languageSelect(const std::string& /*lang*/) {}
  void inAppPurchaseAnalytics(const std::string& /*itemName*/, const std::string& /*status*/) {}
  void AutoFire(const std::string& /*itemName*/, const std::string& /*status*/) {}
  void MatchesWon() {}
  void MatchesLoss() {}
  void NeverAskAgainForRemoveAds() {}
  void crossPromotionAnalysis(const std::string& /*status*/) {}
  void OnApplicationPause(bool /*paused*/) override {}
  void OnApplicationQuit() override {}
};

}  // namespace dz
