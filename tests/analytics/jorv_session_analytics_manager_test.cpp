/*
 * Runs scenes for up to five minutes of engine time and checks when JorvSessionAnalyticsManager
 * reaches its minute milestones and what it then does. A facade must exist half a second into the
 * scene, or the count never starts. Once it runs, each milestone advances currentMinutes and
 * raises its static event, while the analytics event also needs its flag and a ready facade. The
 * static events outlive a test, so subscribers have to be removed by token.
 */
#include "analytics/jorv_session_analytics_manager.h"

#include <gtest/gtest.h>

#include "analytics/analytics_world.h"
#include "analytics/jorv_analysis_manager.h"
#include "platform/core/time.h"
#include "platform/foundation/log.h"

namespace dz {
namespace {

// A wait ends on the first frame past its mark; frames are 1/60 s, summed in floating point.
constexpr double kOneFrame = 1.5 / 60;

// Gives -1 when no line matches, which is far enough from the expected times to fail the
// comparison.
double FirstTimeOf(const LogCapture& log, const std::string& text) {
  for (const LogRecord& r : log.Records()) {
    if (r.text.find(text) != std::string::npos) return r.time;
  }
  return -1;
}

TEST(JorvSessionAnalyticsManagerTest, MilestonesFireOnRealTimeEvenWhilePaused) {
  test::AnalyticsWorld world;
  LogCapture log;
  world.engine().CreateObject("Analytics").AddComponent<JorvAnalysisManager>();
  auto& session = world.engine().CreateObject("Session").AddComponent<JorvSessionAnalyticsManager>();
  session.for1minutes = true;
  session.for5minutes = true;
  int raised = 0;
  const auto token = JorvSessionAnalyticsManager::on1minuteMethod.Subscribe([&raised] { ++raised; });
  Time::set_timeScale(0);  // the pause does not stop the count
  world.engine().RunFor(302);
  Time::set_timeScale(1);
  // The callback refers to the local counter and must be gone before that counter is.
  JorvSessionAnalyticsManager::on1minuteMethod.Unsubscribe(token);
  // A milestone comes 1.5 s after its full minute. The fifth, at 5 * 60 + 1.5 = 301.5, has the
  // same offset as the first, so the waits must not drift.
  EXPECT_NEAR(FirstTimeOf(log, "Analytics event: Session_1_Minutes"), 61.5, kOneFrame);
  EXPECT_NEAR(FirstTimeOf(log, "Analytics event: Session_5_Minutes"), 301.5, kOneFrame);
  EXPECT_EQ(log.Count("Analytics event: Session_"), 2);  // the flags that are off send nothing
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(session.currentMinutes, 5);
}

TEST(JorvSessionAnalyticsManagerTest, ASkippedMilestoneStillAdvancesTheCountAndRaisesItsEvent) {
  test::AnalyticsWorld world({}, /*isLogOpen=*/false);
  AnalyticsService::SetCurrent(nullptr);  // the facade exists but analytics never gets ready
  LogCapture log;
  world.engine().CreateObject("Analytics").AddComponent<JorvAnalysisManager>();
  auto& session = world.engine().CreateObject("Session").AddComponent<JorvSessionAnalyticsManager>();
  session.for2minutes = true;
  int raised = 0;
  const auto token = JorvSessionAnalyticsManager::on2minuteMethod.Subscribe([&raised] { ++raised; });
  // Long enough for the second milestone at about 121.5 s and too short for the third.
  world.engine().RunFor(125);
  JorvSessionAnalyticsManager::on2minuteMethod.Unsubscribe(token);
  EXPECT_EQ(log.Count("Analytics event: "), 0);
  EXPECT_EQ(session.currentMinutes, 2);
  EXPECT_EQ(raised, 1);
}

TEST(JorvSessionAnalyticsManagerTest, WithoutAFacadeAtHalfASecondTheSceneReportsNothing) {
  test::AnalyticsWorld world;
  LogCapture log;
  auto& session = world.engine().CreateObject("Session").AddComponent<JorvSessionAnalyticsManager>();
  session.for1minutes = true;
  world.engine().RunFor(1);
  world.engine().CreateObject("Analytics").AddComponent<JorvAnalysisManager>();  // too late
  // This takes the scene to 66 s, past the point where the first milestone would have come.
  world.engine().RunFor(65);
  EXPECT_EQ(log.Count("Analytics event: "), 0);
  EXPECT_EQ(session.currentMinutes, 0);
}

}  // namespace
}  // namespace dz
