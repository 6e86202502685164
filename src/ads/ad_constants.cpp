/*
 * Keeps the advert and rating switches and the session count in Prefs, where a missing switch
 * reads as on and a missing count as 0. Changing a switch also saves; counting a session only sets
 * the value.
 */
#include "ads/ad_constants.h"

#include "ads/ad_controller.h"
#include "platform/storage/prefs.h"

namespace dz {

void AdConstants::ResetSwitches() {
  IsAdWasShowing = false;
  firstAppOpenSession = 2;
}

bool AdConstants::shouldDisplayAds() { return Prefs::GetInt("ADS_KEY", 1) == 1; }

void AdConstants::EnableAds() {
  Prefs::SetInt("ADS_KEY", 1);
  Prefs::Save();
}

void AdConstants::disableAds() {
  Prefs::SetInt("ADS_KEY", 0);
  Prefs::Save();
  if (AdController::HasInstance()) AdController::instance->DestroyBannerAd(BannerAdTypes::BANNER);
}

bool AdConstants::shouldDisplayRateMenu() { return Prefs::GetInt("RATE_KEY", 1) == 1; }

void AdConstants::userHasRatedApp() {
  Prefs::SetInt("RATE_KEY", 0);
  Prefs::Save();
}

int AdConstants::getGameSession() { return Prefs::GetInt("GameSession", 0); }

void AdConstants::CountGameSession() { Prefs::SetInt("GameSession", getGameSession() + 1); }

bool AdConstants::CanShowFirstAppOpen() {
  const int n = getGameSession();
  // With 2, sessions 0, 2 and 4 pass while 1 and 3 do not. The test for 0 must stay ahead of the
  // remainder, which would otherwise divide by zero.
  const int p = firstAppOpenSession;
  if (p == 0) return n == 0;
  if (p == -1) return true;
  return n % p == 0;
}

std::string AdConstants::Colorize(std::string_view text, std::string_view color, bool bold) {
  std::string out = "<color=" + std::string(color) + ">";
  if (bold) out += "<b>";
  out += text;
  if (bold) out += "</b>";
  return out + "</color>";
}

}  // namespace dz
