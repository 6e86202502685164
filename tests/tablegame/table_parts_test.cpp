/*
 * Checks single parts of the table game, each in a freshly built TableScene: bomb counts and
 * random placement, the chip a tile creates, the board's tilt, and the turn banner. Most tests
 * call a part's method directly and read its public fields. The tilt test instead seats the player
 * and lets game time run, because the move follows the camera.
 */
#include <gtest/gtest.h>

#include "platform/device/system_calls.h"
#include "platform/storage/prefs.h"
#include "tablegame/board_animator.h"
#include "tablegame/table_scene.h"

namespace dz::test {
namespace {

TEST(BoardTest, BombsPerBoardFollowTheSmallerSide) {
  TableScene scene;
  EXPECT_EQ(scene.a().chipBoard->maxBombs, 3);
  EXPECT_EQ(scene.b().chipBoard->maxBombs, 3);
  EXPECT_EQ(scene.b().aiBoardTiles.size(), 15u);
}

TEST(BoardTest, RandomPlacementGivesUpAfterItsAttemptsWhenTooFewTilesAreFree) {
  LogCapture log;
  TableScene scene;
  TableController& t = scene.a();
  // Two tiles cannot take a full set of bombs, so placement stops at 2 and warns; an empty list is
  // logged as an error instead.
  std::vector<Ref<Plane>> two(t.aiBoardTiles.begin(), t.aiBoardTiles.begin() + 2);
  t.AIchipBoard->PlaceBombsRandomly(two);
  EXPECT_EQ(t.AIchipBoard->placedBombs, 2);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "AI ⚠️ AI could not place all bombs (not enough valid tiles)"));
  t.AIchipBoard->PlaceBombsRandomly({});
  EXPECT_TRUE(log.Contains(LogLevel::Error, "❌ No tiles provided to AI"));
}

TEST(TileTest, ChipsComeFromTheChosenOrRewardedListHidden) {
  struct Case {
    int rewarded, rewardedId, activeId;
    const char* model;
    bool underRewarded;
  };
  // The third case sets the rewarded flag, so id 2 is used and the active id 0 is ignored.
  for (const Case c : {Case{0, 0, 0, "Chip_0", false}, Case{0, 0, 1, "Chip_1", false}, Case{1, 2, 0, "Chip_Rewarded_2", true}}) {
    TableScene scene;
    Prefs::SetInt(Plane::kIsRewardedChipKey, c.rewarded);
    Prefs::SetInt(Plane::kRewardedChipKey, c.rewardedId);
    Prefs::SetInt(Plane::kActiveChipKey, c.activeId);
    Plane& tile = *scene.a().allPlanes[0];
    tile.InitializeChip();
    ASSERT_TRUE(tile.chipObj);
    // rfind from position 0 returns 0 only when the name starts with the model, so a suffix on the
    // created object's name is accepted.
    EXPECT_EQ(tile.chipObj->name().rfind(c.model, 0), 0u) << tile.chipObj->name();
    EXPECT_FALSE(tile.chipObj->activeSelf());
    EXPECT_EQ(tile.chipObj->transform().parent(), (c.underRewarded ? tile.Rewardedparent : tile.chipsparent).get());
    EXPECT_TRUE(tile.fx->activeSelf());
  }
}

TEST(TileTest, AChipIdOutsideTheListLeavesTheTileWithoutAChip) {
  TableScene scene;
  Prefs::SetInt(Plane::kActiveChipKey, 7);
  Plane& tile = *scene.a().allPlanes[0];
  tile.InitializeChip();
  EXPECT_FALSE(tile.chipObj);
  // Revealing must still work with chipObj null.
  tile.Reveal(true);
  EXPECT_TRUE(tile.isRevealed);
}

TEST(TableTest, TheBoardTiltsUpWhenTheBoardCameraHasArrived) {
  TableScene scene;
  TableController& t = scene.a();
  BoardAnimator& animator = *t.chipBoard->GetComponent<BoardAnimator>();
  scene.Sit(t);
  scene.RunFor(4);
  EXPECT_NEAR(Distance(animator.boardTransform->localPosition(), animator.SS2_Pos), 0, 1e-3f);
  EXPECT_TRUE(t.boardCam->IsLive());
  EXPECT_TRUE(t.ActiveTables[0]->activeSelf());
  EXPECT_FALSE(t.ActiveTables[1]->activeSelf());
}

TEST(PopupTest, BannerTextsAndGameTime) {
  TableScene scene;
  EXPECT_EQ(TurnPopupUI::GetTurnText(Turn::Player), "YOUR TURN");
  EXPECT_EQ(TurnPopupUI::GetTurnText(Turn::AI), "OPPONENT TURN");
  EXPECT_EQ(TurnPopupUI::GetTurnText(static_cast<Turn>(5)), "");
  TurnPopupUI& popup = scene.popup();
  int finished = 0;
  popup.OnPopupFinished.Add([&finished] { ++finished; });
  // The callback captures this, so the destructor unregisters it before the counter goes away.
  struct CountedVibrations {  // the device's vibrator, for as long as the test runs
    int count = 0;
    CountedVibrations() {
      SystemCalls::SetVibrator([this] {
        ++count;
        return true;
      });
    }
    ~CountedVibrations() { SystemCalls::SetVibrator(nullptr); }
  } vibrations;
  popup.Show(Turn::Player);
  // The banner runs on scaled time: 5 s at scale 0 must not finish it, while 2.3 s at scale 1
  // does, exactly once.
  Time::set_timeScale(0);
  scene.RunFor(5);
  EXPECT_EQ(finished, 0);
  Time::set_timeScale(1);
  scene.RunFor(2.3);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(vibrations.count, 1);
  EXPECT_FALSE(popup.gameObject().activeSelf());
}

}  // namespace
}  // namespace dz::test
