// The economy's one-line sends reach the event log through the facade.
#include <gtest/gtest.h>

#include "analytics/jorv_analysis_manager.h"
#include "economy/economy_scene.h"
#include "platform/services/analytics_service.h"

namespace dz {
namespace {

// Adds a file-backed AnalyticsService to the economy scene and makes it the current one; the log
// lies in the world's own folder.
class EconomyEventsTest : public test::EconomyTest {
 protected:
  void SetUp() override {
    service = std::make_unique<AnalyticsService>(AnalyticsServiceOptions{world.folder(), {}, {}});
    std::string error;
    ASSERT_TRUE(service->OpenLog(&error)) << error;
    AnalyticsService::SetCurrent(service.get());
  }
  void TearDown() override {
    // The scene goes first, so that its objects are not left running without the service.
    scene.reset();
    service.reset();
  }
  std::vector<std::string> Names() {
    // The names are read from the file, so buffered events must be written out before reading.
    service->eventLog()->Flush();
    std::vector<std::string> names;
    for (const AnalyticsEvent& e : EventLog::ReadLast(world.folder() / EventLog::kFileName, 100))
      names.push_back(e.name);
    return names;
  }
  std::unique_ptr<AnalyticsService> service;
};

TEST_F(EconomyEventsTest, PlacingAndSellingACarriedOneAreSent) {
  test::EconomyScene& s = Build(test::QuietRoad());
  auto& facade = world.engine().CreateObject("Analytics").AddComponent<JorvAnalysisManager>();
  s.RunFor(3);
  // Events sent before the facade is ready are dropped, so the steps below would prove nothing
  // without this.
  ASSERT_TRUE(facade.sendAnalytics);
  s.PlaceInSlot(s.home, 0, "Pip");
  s.home.base->UnlockNextFloor();
  s.Move(s.player, s.home.SlotPosition(0));
  ASSERT_TRUE(s.Press(s.pick));
  s.Park(s.player);
  s.Move(s.player, s.home.SlotPosition(2));
  ASSERT_TRUE(s.Press(s.place));
  s.Park(s.player);
  s.Move(s.player, s.home.SlotPosition(2));
  ASSERT_TRUE(s.Press(s.pick));
  s.Park(s.player);
  ASSERT_TRUE(s.Press(s.sell));
  // The whole list is compared: the set-up through PlaceInSlot and the two pick-ups must add no
  // events of their own.
  EXPECT_EQ(Names(), (std::vector<std::string>{"Deduzizo_Pip_Placed", "Deduzizo_1_Sold"}));
}

}  // namespace
}  // namespace dz
