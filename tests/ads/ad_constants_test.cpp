/*
 * Checks the advert settings against a simulated game world: which choices survive a restart, on
 * which launches the first app-open advert may show, and how log text is wrapped in markup.
 */
#include "ads/ad_constants.h"

#include <gtest/gtest.h>

#include "support/game_world.h"

namespace dz::test {
namespace {

TEST(AdConstants, StoredChoicesOutliveTheRun) {
  GameWorld world;
  EXPECT_TRUE(AdConstants::shouldDisplayAds());
  EXPECT_TRUE(AdConstants::shouldDisplayRateMenu());
  EXPECT_EQ(AdConstants::getGameSession(), 0);
  AdConstants::disableAds();
  AdConstants::userHasRatedApp();
  AdConstants::CountGameSession();
  // Saved before the restart, since the checks below expect the stored values to be read back.
  Prefs::Save();
  world.Restart();
  EXPECT_FALSE(AdConstants::shouldDisplayAds());
  EXPECT_FALSE(AdConstants::shouldDisplayRateMenu());
  EXPECT_EQ(AdConstants::getGameSession(), 1);
  AdConstants::EnableAds();
  EXPECT_TRUE(AdConstants::shouldDisplayAds());
}

TEST(AdConstants, FirstAppOpenByLaunchPeriod) {
  struct Case {
    int period;
    int launches;
    bool allowed;
  };
  // For positive periods the launch count must divide evenly: 6 by 3 is allowed, 7 by 3 is not.
  // Period 0 allows launch 0 but refuses 1.
  const Case cases[] = {{2, 0, true}, {2, 1, false}, {2, 2, true},  {2, 3, false}, {2, 4, true},
                        {0, 0, true}, {0, 1, false}, {-1, 3, true}, {3, 6, true},  {3, 7, false}};
  for (const Case& c : cases) {
    GameWorld world;
    Prefs::SetInt("GameSession", c.launches);
    AdConstants::firstAppOpenSession = c.period;
    EXPECT_EQ(AdConstants::CanShowFirstAppOpen(), c.allowed) << c.period << " " << c.launches;
  }
  // The period is a static member that outlives each GameWorld, so it is reset for later tests.
  AdConstants::ResetSwitches();
}

TEST(AdConstants, ColorizeWrapsInColourAndBold) {
  EXPECT_EQ(AdConstants::Colorize("x", "red", true), "<color=red><b>x</b></color>");
  EXPECT_EQ(AdConstants::Colorize("x", "red", false), "<color=red>x</color>");
}

}  // namespace
}  // namespace dz::test
