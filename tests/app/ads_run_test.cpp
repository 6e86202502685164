// Runs with adverts: shown and rewarded, switched off, or never filled; none of them may
// leave the game stopped or change how many frames the run makes, or leave a rewarded button
// doing nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "ads/ad_constants.h"
#include "ads/ad_controller.h"
#include "ads/ads_manager.h"
#include "ads/native_popups.h"
#include "app/app_test_support.h"
#include "economy/base_manager.h"
#include "flow/menu_test_scene.h"
#include "platform/ads/ad_network.h"
#include "platform/core/main_thread_queue.h"
#include "platform/foundation/log.h"
#include "support/temp_folder.h"

namespace dz {
namespace {

TEST(AdsRunTest, AdvertsShowWithTheNetworkAndNeverStopTheGameWithoutIt) {
  test::TempFolder folder;
  const std::string noFill = (folder.Path() / "no_fill.json").string();
  // The stream is a temporary, so the file is closed and complete at the end of the statement,
  // before a run reads it.
  std::ofstream(noFill) << R"({"formats": {"banner": {"fill": 0}, "mrec": {"fill": 0},
      "interstitial": {"fill": 0}, "rewarded": {"fill": 0}, "appOpen": {"fill": 0}}})";
  struct Case {
    const char* name;
    std::vector<std::string> flags;
    bool hasAdverts;
  };
  // The last two rows both expect no adverts but get there differently: "--no-ads" switches them
  // off, while with the file the game still has its adverts and every format listed in it refuses
  // to fill.
  const Case cases[] = {
      {"test network", {}, true},
      {"no adverts", {"--no-ads"}, false},
      {"nothing fills", {"--ads", noFill}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has its own data folder, so progress saved by one run cannot change the next. The
    // fixed seed keeps the three runs comparable.
    std::vector<std::string> args = {"--autopilot",
                                     "--seconds",
                                     "200",
                                     "--seed",
                                     "1",
                                     "--data-dir",
                                     (folder.Path() / c.name).string()};
    args.insert(args.end(), c.flags.begin(), c.flags.end());
    const test::Outcome run = test::RunInProcess(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // 200 s at 60 frames a second make 12000 frames, with or without adverts.
    EXPECT_NE(run.out.find("frames           12000"), std::string::npos) << run.out;
    // An advert that stopped the clock and never started it again would show another scale here.
    EXPECT_NE(run.out.find("time scale       1 at the end"), std::string::npos) << run.out;
    const bool sawNone =
        run.out.find("adverts shown    0 (0 ad breaks), 0 rewards granted") != std::string::npos;
    // Checked in both directions: the run with the test network must show or reward something, and
    // the other two nothing at all.
    EXPECT_EQ(sawNone, !c.hasAdverts) << run.out;
  }
}

TEST(AdsRunTest, AnAdvertSettingsFileThatCannotBeUsedIsRefused) {
  test::TempFolder folder;
  std::vector<std::string> files = {(folder.Path() / "missing.json").string()};
  for (const char* text : {R"({"formats": {"rewarded": {"failure": "Sometimes"}}})",
                           R"({"formats": {"interstitial": {"duration": 1e308}}})",
                           R"({"formats": [1, 2]})"}) {
    files.push_back((folder.Path() / ("bad" + std::to_string(files.size()) + ".json")).string());
    std::ofstream(files.back()) << text;
  }
  for (const std::string& file : files) {
    const test::Outcome run = test::RunInProcess({"--headless", "--seconds", "1", "--ads", file});
    EXPECT_EQ(run.exitCode, 2) << file;
    EXPECT_NE(run.err.find("--ads"), std::string::npos) << run.err;
  }
}

// Headless runs count as online whatever this machine's network, unless told otherwise.
TEST(AdsRunTest, OnlyOfflineRunsMeetTheNoConnectionAlert) {
  test::TempFolder folder;
  for (const bool offline : {false, true}) {
    const std::string log = (folder.Path() / (offline ? "offline.log" : "online.log")).string();
    std::vector<std::string> args = {"--headless", "--seconds", "1", "--log-file", log,
                                     "--data-dir", (folder.Path() / (offline ? "a" : "b")).string()};
    if (offline) args.push_back("--offline");
    const test::Outcome run = test::RunInProcess(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::ifstream in(log);
    // The extra parentheses keep this from being read as the declaration of a function.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // One comparison covers both runs: the alert must be in the offline log and must be missing
    // from the online one.
    EXPECT_EQ(text.find("No internet connection") != std::string::npos, offline) << offline;
  }
}

// From the second launch on an app-open advert is up when the first interstitial is asked
// for, which then fails to display; ad breaks still come for the rest of the run.
TEST(AdsRunTest, AFailedDisplayDoesNotStopTheAdBreaks) {
  test::TempFolder folder;
  const std::string data = (folder.Path() / "data").string();
  for (const char* seconds : {"10", "300"}) {
    const test::Outcome run = test::RunInProcess(
        {"--headless", "--scene", "Splash", "--autopilot", "--seconds", seconds, "--data-dir", data});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    if (std::string(seconds) == "10") continue;
    // "N (M ad breaks), R rewards granted"
    const std::string shown = test::ReportField(run.out, "adverts shown");
    const int adBreaks = std::stoi(shown.substr(shown.find('(') + 1));
    EXPECT_GE(adBreaks, 2) << run.out;
  }
}

// The pause panel asks for an interstitial as it opens: the advert comes and goes, and the
// game is still paused when the run ends with the panel open.
TEST(AdsRunTest, ThePausePanelStaysPausedThroughItsInterstitial) {
  test::TempFolder folder;
  const std::string script = (folder.Path() / "pause.txt").string();
  std::ofstream(script) << "wait 20\npress PauseButton\nwait 20\nquit\n";
  const test::Outcome run = test::RunInProcess({"--headless", "--script", script, "--data-dir",
                                                (folder.Path() / "data").string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("adverts shown    1 (0 ad breaks)"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("time scale       0 at the end"), std::string::npos) << run.out;
}

// The respawn button is the way out of a locked base: with no advert network in the run it
// respawns without a video; with a network that has no video now the player is told so (the
// "Try Later" notice) and the button stays for another go; a watched video respawns.
TEST(AdsRunTest, TheRespawnButtonNeverDoesNothing) {
  struct Case {
    const char* name;
    bool hasNetwork;
    double fill;
    bool respawns;
    bool toldNoVideo;
  };
  const Case cases[] = {
      {"no advert network", false, 1, true, false},
      {"no video now", true, 0, false, true},
      {"a video watched", true, 1, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AdController::ResetStatics();
    AdConstants::ResetSwitches();
    NativePopups::ClearRequests();
    std::unique_ptr<AdNetwork> network;
    if (c.hasNetwork) {
      AdNetworkSettings settings;
      settings.initialiseSeconds = 0;
      ASSERT_EQ(settings.Read({{"formats", {{"rewarded", {{"fill", c.fill}, {"latency", 0.5},
                                                          {"duration", 1}}}}}}),
                "");
      network = std::make_unique<AdNetwork>(settings);
      AdNetwork::SetCurrent(network.get());
    }
    {
      test::ShippedGame game{"GamePlay"};
      AdsManager::FindOrCreate();
      game.engine().CreateObject("AdController").AddComponent<AdController>().StartAdController();
      game.RunFor(3);  // a video loaded, when one fills
      auto& home = game.Get<BaseManager>("PlayerBase");
      GameObject& player = game.Object("Player");
      home.UnlockNow();
      player.transform().set_position(game.Object("PlayerBase").transform().position() +
                                      Vec3{0, 0.1f, 0});
      home.LockBaseDoor();
      game.RunFor(0.2);
      ASSERT_TRUE(game.IsShown("Canvas/RespawnButton"));
      LogCapture log;
      ASSERT_TRUE(game.Click("Canvas/RespawnButton"));
      game.RunFor(3);
      const Vec3 at = player.transform().position();
      const Vec3 point = game.Object("RespawnPoint").transform().position();
      EXPECT_EQ(std::hypot(at.x - point.x, at.z - point.z) < 0.3f, c.respawns);
      EXPECT_EQ(game.IsShown("Canvas/RespawnButton"), !c.respawns);
      EXPECT_EQ(log.Count("-------- No Rewarded Ad Available --------"), c.toldNoVideo ? 1 : 0);
      EXPECT_EQ(NativePopups::PendingCount(), c.toldNoVideo ? 1u : 0u);  // the notice is up
    }
    AdNetwork::SetCurrent(nullptr);
    network.reset();
    MainThreadQueue::Drain();
    AdController::ResetStatics();
    NativePopups::ClearRequests();
  }
}

}  // namespace
}  // namespace dz
