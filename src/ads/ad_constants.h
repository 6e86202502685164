// The stored advert choices (adverts removed, rated, the launch count) and the one flag that
// the mediation controller, the second SDK and the permission prompt share. The switches of
// each format are the device settings' (AdSwitches), copied into the controller at start-up.
#pragma once

#include <string>
#include <string_view>

namespace dz {

struct AdConstants {
  // A full-screen advert or system prompt has just been up: the next app-open attempt is
  // skipped (and clears it), so coming back from it does not bring another advert.
  static inline bool IsAdWasShowing = false;
  static inline int firstAppOpenSession = 2;

  // Back to the values at launch (a new run; tests).
  static void ResetSwitches();

  static bool shouldDisplayAds();  // "ADS_KEY" (default 1) is 1
  static void EnableAds();
  static void disableAds();  // also takes the banner down
  static bool shouldDisplayRateMenu();
  static void userHasRatedApp();
  static int getGameSession();
  static void CountGameSession();
  static bool CanShowFirstAppOpen();
  static std::string Colorize(std::string_view text, std::string_view color, bool bold);
};

}  // namespace dz
