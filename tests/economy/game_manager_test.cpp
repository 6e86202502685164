/*
 * Tests the game hub by itself, on a minimal HUD: cash and counters, when they reach the disk, the
 * ad switches and timer text, and the respawn. BuildHub wires the objects, and the first Step
 * afterwards runs the hub's Start, so remote settings are changed before that step. Stored
 * preferences survive world.Restart() while the scene objects do not, which is how the tests tell
 * saved state from live state.
 */
#include "economy/game_manager.h"

#include <gtest/gtest.h>

#include <climits>

#include "analytics/jorv_remote_config.h"
#include "platform/core/time.h"
#include "platform/physics/character_controller.h"
#include "support/game_world.h"

namespace dz {
namespace {

class GameManagerTest : public ::testing::Test {
 protected:
  // The settings are static and some tests overwrite them, so they are reset on both sides to keep
  // one test's values out of the next.
  void SetUp() override { JorvRemoteConfig::ResetToDefaults(); }
  void TearDown() override { JorvRemoteConfig::ResetToDefaults(); }

  // The hub with a HUD that has a cash label.
  GameManager& BuildHub() {
    Engine& e = world.engine();
    GameObject& canvas = e.CreateObject("Canvas");
    cash = &e.CreateObject("Cash", &canvas.transform()).AddComponent<Text>();
    hud = &canvas.AddComponent<UI_Handler>();
    hud->PlayerCash_Text = cash;
    GameObject& hubObject = e.CreateObject("GameManager");
    timerBar = &e.CreateObject("TimerBar", &canvas.transform());
    // The bar starts hidden and the immersive object shown, the reverse of what the ad-break-on
    // test expects, so a hub that did nothing would fail there.
    timerBar->SetActive(false);
    immersive = &e.CreateObject("ImmersiveAds");
    GameManager& hub = hubObject.AddComponent<GameManager>();
    hub.UI_MANAGER = hud;
    hub.TimerBar = timerBar;
    hub.ImmersiveAds = immersive;
    return hub;
  }

  test::GameWorld world;
  // These point into the current run's scene; after a restart, BuildHub must set them again before
  // they are used.
  Text* cash = nullptr;
  UI_Handler* hud = nullptr;
  GameObject* timerBar = nullptr;
  GameObject* immersive = nullptr;
};

TEST_F(GameManagerTest, EverySceneStartCreditsAThousandOnTopOfTheStoredCash) {
  BuildHub();
  world.engine().Step(1.0 / 60);
  EXPECT_EQ(GameManager::instance->PlayerCash(), 1000);
  EXPECT_EQ(cash->text, "1k$");
  EXPECT_EQ(Application::targetFrameRate(), 60);

  world.Restart();  // the credit was flushed at once, so it survives a restart
  BuildHub();
  world.engine().Step(1.0 / 60);
  EXPECT_EQ(GameManager::instance->PlayerCash(), 2000);
  EXPECT_EQ(cash->text, "2k$");
}

TEST_F(GameManagerTest, CashIsClampedAtZeroAndSaturatesInsteadOfWrapping) {
  // No frame is stepped, so the starting credit of 1000 does not enter the sums.
  GameManager& hub = BuildHub();
  struct Case {
    int start;
    int amount;
    int expected;
  };
  // 300 - 500 gives -200 and is raised to 0. INT_MAX - 10 + 100 does not fit an int and stops at
  // INT_MAX, while INT_MAX + INT_MIN is -1 and ends at 0.
  const Case cases[] = {
      {300, -500, 0},
      {300, -300, 0},
      {0, 250, 250},
      {INT_MAX - 10, 100, INT_MAX},
      {INT_MAX, INT_MAX, INT_MAX},
      {INT_MAX, INT_MIN, 0},
  };
  for (const Case& c : cases) {
    hub.set_PlayerCash(c.start);
    hub.UpdatePlayerCash(c.amount);
    EXPECT_EQ(hub.PlayerCash(), c.expected) << c.start << " + " << c.amount;
  }
  world.Restart();
  EXPECT_EQ(Prefs::GetInt("PlayerCash"), 0);  // the last update was stored and flushed
}

TEST_F(GameManagerTest, CountersCountFromZeroEachRunAndOverwriteTheStoredValue) {
  GameManager& hub = BuildHub();
  // One sale after this must store 1, not 41.
  Prefs::SetInt("DeduzIzoSoldCount", 40);  // left over from an earlier run; never read back
  hub.AddBought();
  hub.AddBought();
  hub.AddSold();
  hub.AddStolen();
  EXPECT_EQ(hub.DeduzIzoBoughtCount, 2);
  world.Restart();
  EXPECT_EQ(Prefs::GetInt("DeduzIzoBoughtCount"), 2);
  EXPECT_EQ(Prefs::GetInt("DeduzIzoSoldCount"), 1);
  EXPECT_EQ(Prefs::GetInt("DeduzIzoStolenCount"), 1);
}

TEST_F(GameManagerTest, ChangesReachTheDiskAtTheFramesEndAndAtOnceOnPauseQuitOrLeaving) {
  struct Case {
    const char* what;
    // A plain function pointer takes only lambdas without captures, so the engine and the hub
    // object are passed in.
    void (*end)(Engine&, GameObject& hub);
  };
  const Case cases[] = {
      {"the frame ends", [](Engine& e, GameObject&) { e.Step(1.0 / 60); }},
      {"the game goes to the background",
       [](Engine& e, GameObject&) { e.SetApplicationPaused(true); }},
      {"the game quits", [](Engine& e, GameObject&) { e.Quit(); }},
      {"the hub leaves the scene", [](Engine&, GameObject& hub) { hub.SetActive(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh world for each case, so its preferences file holds no cash at the start.
    test::GameWorld local;
    GameObject& hubObject = local.engine().CreateObject("GameManager");
    GameManager& hub = hubObject.AddComponent<GameManager>();
    // Opens the file anew to see what was really written, not the values in memory. The default of
    // -1 tells a missing entry from a stored 0.
    auto onDisk = [&] {
      return PrefsStore::Open(local.folder() / "prefs.sqlite")->GetInt("PlayerCash", -1);
    };
    hub.UpdatePlayerCash(70);
    hub.UpdatePlayerCash(-20);
    hub.AddSold();
    EXPECT_EQ(onDisk(), -1);  // one save for all of the frame's changes, not one each
    c.end(local.engine(), hubObject);
    // Compared with the live value because the cases differ: 70 - 20 leaves 50, but stepping a
    // frame also runs the hub's Start and brings it to 1050.
    EXPECT_EQ(onDisk(), hub.PlayerCash());
    EXPECT_EQ(PrefsStore::Open(local.folder() / "prefs.sqlite")->GetInt("DeduzIzoSoldCount"), 1);
  }
}

TEST_F(GameManagerTest, AdBreakOffLeavesTheTimerBarAsAuthored) {
  JorvRemoteConfig::timerAdDelay = 0;
  BuildHub();
  world.engine().Step(1.0 / 60);
  EXPECT_FALSE(timerBar->activeSelf());
  EXPECT_TRUE(immersive->activeSelf());
}

TEST_F(GameManagerTest, AdBreakOnShowsTheTimerBarAndFollowsTheImmersiveSwitch) {
  // Only the immersive switch is changed; the ad delay keeps its default, with which the bar
  // shows.
  JorvRemoteConfig::Im_all = false;
  BuildHub();
  world.engine().Step(1.0 / 60);
  EXPECT_TRUE(timerBar->activeSelf());
  EXPECT_FALSE(immersive->activeSelf());
}

TEST_F(GameManagerTest, AdTimerShowsMinutesAndSecondsWithHalvesToEven) {
  // Seconds are rounded before they are split into minutes: 59.5 becomes 60 and reads 01:00.
  // Halves go to the even neighbour, so 60.5 falls to 60 while 61.5 rises to 62.
  const std::pair<float, const char*> cases[] = {
      {75, "01:15"}, {59.5f, "01:00"}, {60.5f, "01:00"}, {61.5f, "01:02"},
      {0, "00:00"},  {0.5f, "00:00"},  {600, "10:00"},
  };
  for (const auto& [seconds, text] : cases)
    EXPECT_EQ(GameManager::FormatAdTimer(seconds), text) << seconds;

  GameManager& hub = BuildHub();
  hub.ShowAdTimer(75, false);  // no label: skipped
  Text& label = world.engine().CreateObject("AdTimer").AddComponent<Text>();
  hub.AdTimerText = label;
  hub.ShowAdTimer(75, false);
  EXPECT_EQ(label.text, "01:15");
  hub.ShowAdTimer(75, true);
  EXPECT_EQ(label.text, "");
  // Text is put back first, since the label was just blanked and the reset would otherwise have
  // nothing to clear.
  hub.ShowAdTimer(30, false);
  hub.ResetAdTimerUI();
  EXPECT_EQ(label.text, "");
}

// The respawn moves the object it was given as the main player, body switched back on.
TEST_F(GameManagerTest, RespawnPutsTheMainPlayerAtTheRespawnPointAndHidesTheButton) {
  GameManager& hub = BuildHub();
  Engine& e = world.engine();
  GameObject& button = e.CreateObject("Respawn");
  hub.RespawnButton = button;
  hub.Respawn();  // without a main player only the button goes
  EXPECT_FALSE(button.activeSelf());

  GameObject& point = e.CreateObject("RespawnPoint");
  // Both position and rotation differ from the player's own, so each has to be copied for the
  // checks below to pass.
  point.transform().set_position({0, 0, -4});
  point.transform().set_rotation(Quat::Euler(0, 90, 0));
  hub.RespawnPosition = point.transform();
  GameObject& player = e.CreateObject("Player");
  player.transform().set_position({5, 0, 5});
  auto& body = player.AddComponent<CharacterController>();
  body.set_enabled(false);  // as the rewarded video leaves it
  hub.MainPlayer = player;
  // The first respawn hid the button, so it is shown again to let the last check prove something.
  button.SetActive(true);
  hub.Respawn();
  EXPECT_EQ(player.transform().position(), (Vec3{0, 0, -4}));
  EXPECT_EQ(player.transform().rotation(), point.transform().rotation());
  EXPECT_TRUE(body.enabled());
  EXPECT_FALSE(button.activeSelf());
}

}  // namespace
}  // namespace dz
