/*
 * Exercises the hub that holds the player's cash, the trade counters, the ad timer label and the
 * notification banner, using a simulated game world. The fixture builds a small canvas and wires
 * it to the hub by hand. Some tests then step a frame so that the hub's start logic runs, while
 * others call hub methods directly. What was saved is checked either by restarting the world or by
 * opening the preferences database beside the running game.
 */
#include "economy/game_manager.h"

#include <gtest/gtest.h>

#include <climits>

#include "analytics/jorv_remote_config.h"
#include "platform/core/time.h"
#include "support/game_world.h"

namespace dz {
namespace {

class GameManagerTest : public ::testing::Test {
 protected:
  // The remote configuration is static and shared by the tests in this process. Resetting it on
  // both sides keeps a changed timerAdDelay or Im_all from reaching the next test.
  void SetUp() override { JorvRemoteConfig::ResetToDefaults(); }
  void TearDown() override { JorvRemoteConfig::ResetToDefaults(); }

  // The hub with a HUD that has a cash label and a notification banner.
  GameManager& BuildHub() {
    Engine& e = world.engine();
    GameObject& canvas = e.CreateObject("Canvas");
    cash = &e.CreateObject("Cash", &canvas.transform()).AddComponent<Text>();
    banner = &e.CreateObject("Banner", &canvas.transform());
    bannerText = &e.CreateObject("Text", &banner->transform()).AddComponent<Text>();
    banner->SetActive(false);
    hud = &canvas.AddComponent<UI_Handler>();
    hud->PlayerCash_Text = cash;
    hud->Notification_obj = banner;
    hud->Notification_Text = bannerText;
    GameObject& hubObject = e.CreateObject("GameManager");
    timerBar = &e.CreateObject("TimerBar", &canvas.transform());
    // Starts inactive so that a test can tell whether the hub switched it on.
    timerBar->SetActive(false);
    immersive = &e.CreateObject("ImmersiveAds");
    // The references are set after AddComponent, so this setup relies on the hub reading them no
    // earlier than the first Step or a direct call.
    GameManager& hub = hubObject.AddComponent<GameManager>();
    hub.UI_MANAGER = hud;
    hub.TimerBar = timerBar;
    hub.ImmersiveAds = immersive;
    return hub;
  }

  test::GameWorld world;
  Text* cash = nullptr;
  GameObject* banner = nullptr;
  Text* bannerText = nullptr;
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
  // The second start finds the stored 1000 and adds another 1000, which gives 2000.
  world.engine().Step(1.0 / 60);
  EXPECT_EQ(GameManager::instance->PlayerCash(), 2000);
  EXPECT_EQ(cash->text, "2k$");
}

TEST_F(GameManagerTest, CashIsClampedAtZeroAndSaturatesInsteadOfWrapping) {
  GameManager& hub = BuildHub();
  struct Case {
    int start;
    int amount;
    int expected;
  };
  // 300 - 500 would be -200 and stops at 0. INT_MAX - 10 + 100 would pass the int range by 90 and
  // stays at INT_MAX. INT_MAX + INT_MIN is -1, so it ends at 0 as well.
  const Case cases[] = {
      {300, -500, 0},
      {300, -300, 0},
      {0, 250, 250},
      {INT_MAX - 10, 100, INT_MAX},
      {INT_MAX, INT_MAX, INT_MAX},
      {INT_MAX, INT_MIN, 0},
  };
  // No frame is stepped in this loop, so the start credit does not mix into the sums.
  for (const Case& c : cases) {
    hub.set_PlayerCash(c.start);
    hub.UpdatePlayerCash(c.amount);
    EXPECT_EQ(hub.PlayerCash(), c.expected) << c.start << " + " << c.amount;
  }
  world.Restart();
  // The expected 0 is the result of the table's last row, so a row added after it can change this
  // check.
  EXPECT_EQ(Prefs::GetInt("PlayerCash"), 0);  // the last update was stored and flushed
}

TEST_F(GameManagerTest, CountersCountFromZeroEachRunAndOverwriteTheStoredValue) {
  GameManager& hub = BuildHub();
  Prefs::SetInt("DeduzIzoSoldCount", 40);  // left over from an earlier run; never read back
  hub.AddBought();
  hub.AddBought();
  hub.AddSold();
  hub.AddStolen();
  EXPECT_EQ(hub.DeduzIzoBoughtCount, 2);
  world.Restart();
  EXPECT_EQ(Prefs::GetInt("DeduzIzoBoughtCount"), 2);
  // One sale overwrites the leftover 40 with 1; adding to it would have given 41.
  EXPECT_EQ(Prefs::GetInt("DeduzIzoSoldCount"), 1);
  EXPECT_EQ(Prefs::GetInt("DeduzIzoStolenCount"), 1);
}

TEST_F(GameManagerTest, ChangesReachTheDiskAtTheFramesEndAndAtOnceOnPauseQuitOrLeaving) {
  struct Case {
    const char* what;
    // Lambdas without captures convert to this plain function pointer, so a case gets the engine
    // and the hub through its parameters.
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
    // Each case needs a world of its own, because the -1 check below holds only while nothing has
    // been saved in that folder.
    test::GameWorld local;
    GameObject& hubObject = local.engine().CreateObject("GameManager");
    GameManager& hub = hubObject.AddComponent<GameManager>();
    // Opens the database file separately, so it sees what has been written out. The -1 is the
    // fallback for a key that is not there yet.
    auto onDisk = [&] {
      return PrefsStore::Open(local.folder() / "prefs.sqlite")->GetInt("PlayerCash", -1);
    };
    hub.UpdatePlayerCash(70);
    hub.UpdatePlayerCash(-20);
    hub.AddSold();
    EXPECT_EQ(onDisk(), -1);  // one save for all of the frame's changes, not one each
    c.end(local.engine(), hubObject);
    // Compared with the hub's own value, not with 70 - 20 = 50, because the case that steps a
    // frame also starts the hub, and that start credits cash.
    EXPECT_EQ(onDisk(), hub.PlayerCash());
    EXPECT_EQ(PrefsStore::Open(local.folder() / "prefs.sqlite")->GetInt("DeduzIzoSoldCount"), 1);
  }
}

TEST_F(GameManagerTest, AdBreakOffLeavesTheTimerBarAsAuthored) {
  // A delay of 0 turns the ad break off, so the bar stays inactive as BuildHub left it.
  JorvRemoteConfig::timerAdDelay = 0;
  BuildHub();
  world.engine().Step(1.0 / 60);
  EXPECT_FALSE(timerBar->activeSelf());
  EXPECT_TRUE(immersive->activeSelf());
}

TEST_F(GameManagerTest, AdBreakOnShowsTheTimerBarAndFollowsTheImmersiveSwitch) {
  // Only the immersive switch is changed. timerAdDelay keeps its default, which has the ad break
  // on.
  JorvRemoteConfig::Im_all = false;
  BuildHub();
  world.engine().Step(1.0 / 60);
  EXPECT_TRUE(timerBar->activeSelf());
  EXPECT_FALSE(immersive->activeSelf());
}

TEST_F(GameManagerTest, AdTimerShowsMinutesAndSecondsWithHalvesToEven) {
  // A half goes to the even second: 59.5 becomes 60, 60.5 also becomes 60, 61.5 becomes 62 and 0.5
  // becomes 0.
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
  // With true as the second argument the label is blanked, whatever the seconds say.
  hub.ShowAdTimer(75, true);
  EXPECT_EQ(label.text, "");
  // Puts text back first, so that the reset has something to clear.
  hub.ShowAdTimer(30, false);
  hub.ResetAdTimerUI();
  EXPECT_EQ(label.text, "");
}

TEST_F(GameManagerTest, NotificationShowsForThreeSecondsOfGameTime) {
  GameManager& hub = BuildHub();
  world.engine().Step(1.0 / 60);
  hub.Notify_NotEnoughMoney("NOT ENOUGH MONEY");
  EXPECT_TRUE(banner->activeSelf());
  EXPECT_EQ(bannerText->text, "NOT ENOUGH MONEY");
  Time::set_timeScale(0);  // a panel is open: the banner waits
  world.RunFor(5);
  EXPECT_TRUE(banner->activeSelf());
  Time::set_timeScale(1);
  // The 5 s at time scale 0 do not count. After 2.9 s of game time the banner is still up, and 0.2
  // s more makes 3.1, past the three seconds.
  world.RunFor(2.9);
  EXPECT_TRUE(banner->activeSelf());
  world.RunFor(0.2);
  EXPECT_FALSE(banner->activeSelf());
}

TEST_F(GameManagerTest, RespawnHidesTheRespawnButton) {
  GameManager& hub = BuildHub();
  GameObject& button = world.engine().CreateObject("Respawn");
  hub.RespawnButton = button;
  // The button is hidden within this call; no frame has to pass.
  hub.Respawn();
  EXPECT_FALSE(button.activeSelf());
}

}  // namespace
}  // namespace dz
