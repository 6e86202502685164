// The road's DeduzIzos on the shipped gameplay scene: sold, bought or walked off the road,
// each goes back to the pool and comes out again on the navigation mesh at the road's start,
// so over a long run the road keeps moving and the DeduzIzo objects stay few.
#include <gtest/gtest.h>

#include "app/headless_session.h"
#include "economy/deduzizo_controller.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/foundation/log.h"
#include "support/temp_folder.h"

namespace dz {
namespace {

constexpr double kFrame = 1.0 / 60.0;
// Every kind's few idle instances in the pool, and those out in the world.
constexpr int kMostDeduzIzos = 110;

TEST(DeduzIzoRecyclingTest, TenIdleMinutesKeepEveryAgentOnTheMeshAndTheObjectsFew) {
  test::TempFolder folder;
  OpenedSession opened = test::OpenHeadless(folder.Path(), 1);
  ASSERT_TRUE(opened.session) << opened.failure.message;
  Engine& engine = opened.session->engine();
  LogCapture log;
  int most = 0;
  for (int minute = 0; minute < 10; ++minute) {
    engine.RunFor(60, kFrame);
    most = std::max<int>(most, engine.FindObjectsOfType<DeduzIzoController>(true).size());
  }
  EXPECT_EQ(log.Count("agent is not on a navigation mesh"), 0);
  EXPECT_LE(most, kMostDeduzIzos);
  opened.session->Close();
}

}  // namespace
}  // namespace dz
