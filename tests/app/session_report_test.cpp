// The session report's scene lines, from runs of the built executable on real content.
#include <gtest/gtest.h>

#include "app/app_test_support.h"
#include "support/temp_folder.h"

namespace dz {
namespace {

// The first scene's loading bar moves the run on to the main menu within a few seconds.
TEST(SessionReportTest, NamesTheSceneTheRunEndedInBesideTheOneItStartedIn) {
  ASSERT_FALSE(test::DeduzIzoBinary().empty());
  struct Case {
    std::vector<std::string> args;
    std::string_view scene, endScene;
  };
  const Case cases[] = {
      {{"--scene", "Splash", "--seconds", "8"}, "Splash", "MainMenu"},
      {{"--seconds", "1"}, "GamePlay", "GamePlay"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[1]);
    test::TempFolder folder;
    std::vector<std::string> args{"--headless", "--data-dir", (folder.Path() / "data").string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const test::ProcessResult run = test::RunDeduzIzoBinary(args, folder.Path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(test::ReportField(run.out, "scene"), c.scene) << run.out;
    EXPECT_EQ(test::ReportField(run.out, "end scene"), c.endScene) << run.out;
  }
}

}  // namespace
}  // namespace dz
