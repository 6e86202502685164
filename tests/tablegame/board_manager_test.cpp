#include <gtest/gtest.h>

#include "platform/render/renderer.h"
#include "tablegame/board_animator.h"
#include "tablegame/table_hud_texts.h"
#include "tablegame/table_scene.h"

namespace dz::test {
namespace {

TEST(TrapMakingTest, TapsOnTheOwnBoardHideBombsAndCompletionStartsOneToss) {
  LogCapture log;
  TableScene scene;
  TableController& t = scene.a();
  scene.Sit(t);
  scene.RunFor(3);
  ASSERT_EQ(scene.game().CurrentState, GameState::TrapMaking);
  ASSERT_EQ(t.chipBoard->maxBombs, 3);

  scene.Tap(*t.playerBoardTiles[0]);
  scene.Tap(*t.playerBoardTiles[0]);  // already armed: does not count
  EXPECT_EQ(t.chipBoard->placedBombs, 1);
  EXPECT_EQ(log.Count("⚠️ Tile already has bomb"), 1);
  EXPECT_EQ(t.AIchipBoard->placedBombs, 0);

  scene.Tap(*t.playerBoardTiles[1]);
  scene.Tap(*t.playerBoardTiles[2]);
  EXPECT_EQ(scene.game().CurrentState, GameState::Toss);
  EXPECT_EQ(log.Count("🎲 Toss Started"), 1);
  EXPECT_EQ(log.Count("✅ OnTrapCompleted Invoked"), 1);
  EXPECT_EQ(t.AIchipBoard->placedBombs, 3);
  int opponentBombs = 0;
  for (const Ref<Plane>& tile : t.aiBoardTiles) opponentBombs += tile->hasBomb;
  EXPECT_EQ(opponentBombs, 3);
  EXPECT_EQ(scene.game().placedBombTiles.size(), 6u);  // both boards' bombs, all hidden
  for (const Ref<GameObject>& bomb : scene.game().placedBombTiles) EXPECT_FALSE(bomb->activeSelf());
}

// The player sees where its own bombs are through the round: those tiles are tinted, and no
// tile of the opponent's board ever is, bomb or not. A new game takes the marks away.
TEST(TrapMakingTest, OnlyThePlayersOwnBombTilesAreMarked) {
  TableScene scene(true);
  TableController& t = scene.a();
  scene.PlayToRound(t);
  auto tint = [](const Plane& tile) { return tile.GetComponent<MeshRenderer>()->materials.front().color; };
  struct Case {
    const char* board;
    const std::vector<Ref<Plane>>* tiles;
    bool bombsMarked;
  };
  for (const Case c : {Case{"the player's", &t.playerBoardTiles, true}, Case{"the opponent's", &t.aiBoardTiles, false}}) {
    SCOPED_TRACE(c.board);
    int bombs = 0;
    for (const Ref<Plane>& tile : *c.tiles) {
      bombs += tile->hasBomb;
      const bool marked = c.bombsMarked && tile->hasBomb;
      EXPECT_EQ(tile->IsMarkedOwnBomb(), marked) << tile->name();
      EXPECT_EQ(tint(*tile) == Plane::kOwnBombTint, marked) << tile->name();
    }
    EXPECT_EQ(bombs, 3);
  }
  const Color authored = tint(*t.playerBoardTiles[5]);
  for (const Ref<Plane>& tile : t.playerBoardTiles) tile->ClearBomb();
  for (const Ref<Plane>& tile : t.playerBoardTiles) {
    EXPECT_FALSE(tile->IsMarkedOwnBomb());
    EXPECT_EQ(tint(*tile), authored);
  }
}

// The board tilts up when the board camera has arrived. A trap finished before that (quick
// taps, or taps while an ad break holds the blend) starts the toss first; the tilt that was
// waiting belongs to trap making and must not lift the board over the opponent's near row
// once the toss has laid it down.
TEST(TrapMakingTest, ATrapFinishedBeforeTheBoardCameraArrivesLeavesTheBoardDownForTheRound) {
  struct Case {
    const char* name;
    bool adBreakHoldsTheBlend;
  };
  for (const Case c : {Case{"taps 0.2 s after seating", false}, Case{"taps during an ad break", true}}) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    TableScene scene(true);
    TableController& t = scene.a();
    scene.Sit(t);
    scene.RunFor(0.2);
    if (c.adBreakHoldsTheBlend) Time::set_timeScale(0);
    for (int i = 0; i < 3; ++i) scene.Tap(*t.playerBoardTiles.at(static_cast<size_t>(i)));
    ASSERT_EQ(scene.game().CurrentState, GameState::Toss);
    Time::set_timeScale(1);
    scene.RunFor(8 + 2.1);  // count-down, toss and the round camera's blend
    ASSERT_EQ(scene.game().CurrentState, GameState::RoundPlaying);

    const BoardAnimator& tilt = *t.chipBoard->GetComponent<BoardAnimator>();
    EXPECT_TRUE(Approximately(tilt.boardTransform->localPosition(), tilt.SS1_Pos, 1e-3f));
    EXPECT_EQ(log.Count("Camera blend finished!"), 1);  // the round's, which shows the first pop-up
    // The opponent's near row takes the player's taps.
    scene.RunUntilPlayerTurn();
    Plane& near = *t.aiBoardTiles.at(0);
    scene.Tap(near);
    EXPECT_TRUE(near.isRevealed);
    EXPECT_EQ(log.Count("❌ Player tried to tap wrong board!"), 0);
  }
}

TEST(TossTest, CountDownAndTossRunOnGameTimeAndTheResultPicksTheFirstTurn) {
  struct Case {
    bool playerStarts;
    Turn first;
    const char* banner;
  };
  // The flag fixes the toss result, so both outcomes are tested without chance. Each case gets a
  // new scene because a toss happens once per game.
  for (const Case c : {Case{false, Turn::AI, "OPPONENT TURN"}, Case{true, Turn::Player, "YOUR TURN"}}) {
    SCOPED_TRACE(c.banner);
    TableScene scene(c.playerStarts);
    scene.SitAndHideBombs(scene.a());
    ASSERT_EQ(scene.game().CurrentState, GameState::Toss);

    // The 20 s are far more than the 3.2 s count-down and 4.53 s toss together, so staying in Toss
    // shows that neither advances while game time stands still.
    Time::set_timeScale(0);
    scene.RunFor(20);
    EXPECT_EQ(scene.game().CurrentState, GameState::Toss);
    EXPECT_TRUE(scene.hud().adCountdown->activeSelf());
    Time::set_timeScale(1);

    // This ends about 0.1 s into the toss. The next 4.6 s bring the total to 7.9 s, just past the
    // 7.73 s that both parts need.
    scene.RunFor(3.3);  // the count-down's 3.2 s
    EXPECT_FALSE(scene.hud().adCountdown->activeSelf());
    EXPECT_TRUE(scene.hud().tossAnimation->activeSelf());
    EXPECT_EQ(scene.game().CurrentState, GameState::Toss);
    scene.RunFor(4.6);  // the toss's 4.53 s
    EXPECT_EQ(scene.game().CurrentState, GameState::RoundPlaying);
    EXPECT_FALSE(scene.hud().tossAnimation->activeSelf());
    EXPECT_EQ(scene.game().currentTurn, c.first);
    // The first turn may already be played while the camera blends and the banner shows.
    EXPECT_EQ(scene.game().turnPhase, TurnPhase::Playing);
    scene.RunFor(2.5);
    EXPECT_EQ(scene.popup().turnText->text, c.banner);
  }
}

TEST(TurnTest, WrongBoardKeepsTheTurnAndBombsCostTheRevealerAHeart) {
  LogCapture log;
  TableScene scene(true);
  TableController& t = scene.a();
  scene.PlayToRound(t);
  BoardManager& game = scene.game();
  ASSERT_EQ(game.currentTurn, Turn::Player);

  scene.Tap(*t.playerBoardTiles[5]);
  EXPECT_EQ(log.Count("❌ Player tried to tap wrong board!"), 1);
  EXPECT_EQ(game.currentTurn, Turn::Player);
  EXPECT_EQ(game.turnPhase, TurnPhase::Playing);

  // Revealing a bomb costs the one who taps, not the owner of the board: the player drops from 3
  // hearts to 2 and the opponent keeps 3. The icon at index 2, the third, goes dark.
  Plane* bomb = BombTile(t.aiBoardTiles);
  ASSERT_NE(bomb, nullptr);
  scene.Tap(*bomb);
  EXPECT_TRUE(bomb->isRevealed);
  EXPECT_TRUE(game.lastRevealedTileHasBomb);
  EXPECT_TRUE(bomb->bombObj->activeSelf());
  EXPECT_EQ(game.playerHearts, 2);
  EXPECT_EQ(game.aiHearts, 3);
  EXPECT_FALSE(scene.hud().playerHeartIcons[2]->activeSelf());
  EXPECT_TRUE(scene.hud().playerHeartIcons[1]->activeSelf());

  // The opponent reveals a tile of the player's board; make every one of them a bomb.
  for (const Ref<Plane>& tile : t.playerBoardTiles) tile->hasBomb = true;
  // Steps single frames for up to 10 s and stops at the first lost heart, so the opponent cannot
  // reveal a second bomb before the checks.
  for (int i = 0; i < 600 && game.aiHearts == 3; ++i) scene.RunFor(1.0 / 60);
  EXPECT_EQ(game.aiHearts, 2);
  EXPECT_EQ(game.playerHearts, 2);
  EXPECT_EQ(log.Count("🔴 AI tapped PLAYER tile: "), 1);
  scene.RunUntilPlayerTurn();
  EXPECT_EQ(game.currentTurn, Turn::Player);
}

TEST(TurnTest, TheLosingRevealEndsTheGameAndItsLateTurnSwitchDoesNothing) {
  struct Case {
    bool playerReveals;
    GameState end;
    Ref<GameObject> UI_Handler::*screen;
    Ref<Text> UI_Handler::*summary;
    const char* summaryText;  // the winner keeps 2 of its hearts
  };
  for (const Case c : {Case{true, GameState::Lose, &UI_Handler::loseScreen, &UI_Handler::loseSummary,
                            "THE RIVAL TOOK ALL 3 OF YOUR HEARTS\nAND KEPT 2 OF ITS OWN"},
                       Case{false, GameState::Win, &UI_Handler::winScreen, &UI_Handler::winSummary,
                            "YOU TOOK ALL 3 OF THE RIVAL'S HEARTS\nAND KEPT 2 OF YOURS"}}) {
    SCOPED_TRACE(c.summaryText);
    LogCapture log;
    TableScene scene(c.playerReveals);
    TableController& t = scene.a();
    scene.PlayToRound(t);
    BoardManager& game = scene.game();
    (c.playerReveals ? game.playerHearts : game.aiHearts) = 1;
    (c.playerReveals ? game.aiHearts : game.playerHearts) = 2;
    if (c.playerReveals) {
      scene.Tap(*BombTile(t.aiBoardTiles));
    } else {
      for (const Ref<Plane>& tile : t.playerBoardTiles) tile->hasBomb = true;
      for (int i = 0; i < 600 && game.CurrentState == GameState::RoundPlaying; ++i) scene.RunFor(1.0 / 60);
    }
    EXPECT_EQ(game.CurrentState, c.end);
    EXPECT_TRUE((scene.hud().*c.screen)->activeSelf());
    EXPECT_EQ((scene.hud().*c.summary)->text, c.summaryText);
    EXPECT_TRUE(scene.hud().isPaused);
    EXPECT_FLOAT_EQ(Time::timeScale(), GameManager::kEndScreenTimeScale);
    const Turn turn = game.currentTurn;
    Time::set_timeScale(1);  // let the late switch run out
    scene.RunFor(2);
    EXPECT_EQ(game.currentTurn, turn);
    EXPECT_EQ(log.Count("🔁 Turn Switched"), 0);
    EXPECT_EQ(game.CurrentState, c.end);

    game.DamagePlayer();
    game.DamageAI();
    game.Damage(true);
    EXPECT_GE(game.playerHearts, 0);
    EXPECT_GE(game.aiHearts, 0);
  }
}

// The label beside the hearts names whose turn it is for the whole turn, long after the
// pop-up has faded, and follows each switch.
TEST(TurnTest, TheTurnLabelNamesWhoseTurnItIsThroughATurnChange) {
  TableScene scene(true);
  TableController& t = scene.a();
  scene.PlayToRound(t);
  scene.RunFor(2.5);  // the first pop-up shows the hearts when it is done
  BoardManager& game = scene.game();
  const Text& label = *scene.hud().turnLabel;
  auto safeTile = [](const std::vector<Ref<Plane>>& tiles) -> Plane* {
    for (const Ref<Plane>& tile : tiles)
      if (!tile->hasBomb && !tile->isRevealed) return tile.get();
    return nullptr;
  };
  struct Step {
    const char* when;
    Turn turn;
    const char* text;
  };
  for (const Step step : {Step{"the first turn", Turn::Player, "YOUR TURN"},
                          Step{"after the player's safe reveal", Turn::AI, "RIVAL'S TURN"},
                          Step{"after the rival's reveal", Turn::Player, "YOUR TURN"}}) {
    SCOPED_TRACE(step.when);
    if (step.turn == Turn::AI) {
      for (const Ref<Plane>& tile : t.playerBoardTiles) tile->hasBomb = false;  // a long rival turn
      scene.Tap(*safeTile(t.aiBoardTiles));
      for (int i = 0; i < 600 && game.currentTurn == Turn::Player; ++i) scene.RunFor(1.0 / 60);
    } else if (game.currentTurn == Turn::AI) {
      scene.RunUntilPlayerTurn();
    }
    ASSERT_EQ(game.currentTurn, step.turn);
    EXPECT_EQ(label.text, step.text);
    EXPECT_TRUE(label.gameObject().activeInHierarchy());
    if (step.turn == Turn::Player) {
      scene.RunFor(5);  // the pop-up has long faded; the player has not tapped
      EXPECT_EQ(label.text, step.text);
      EXPECT_TRUE(label.gameObject().activeInHierarchy());
    }
  }
}

// The hearts are labelled with whose they are: YOU, and the opponent's name where the table
// knows it (the authored tables do), RIVAL where it does not.
TEST(TurnTest, TheHeartsAreLabelledWithTheirOwners) {
  const struct {
    const char* opponentName;  // nullptr: as the table was authored
    const char* rivalLabel;
  } tables[] = {{nullptr, "BRUNO"}, {"", "RIVAL"}, {"Greta", "GRETA"}};
  for (const auto& table : tables) {
    SCOPED_TRACE(table.rivalLabel);
    TableScene scene(true);
    if (table.opponentName) scene.a().opponentName = table.opponentName;
    scene.PlayToRound(scene.a());
    scene.RunFor(2.5);  // the first pop-up shows the hearts when it is done
    struct Case {
      const char* path;
      const char* text;
    };
    for (const Case c :
         {Case{"Health/PlayerLabel", "YOU"}, Case{"Health/RivalLabel", table.rivalLabel}}) {
      SCOPED_TRACE(c.path);
      const Transform* label = scene.hud().transform().Find(c.path);
      ASSERT_NE(label, nullptr);
      EXPECT_EQ(label->gameObject().GetComponent<Text>()->text, c.text);
      EXPECT_TRUE(label->gameObject().activeInHierarchy());
    }
  }
}

TEST(TurnTest, TheOpponentLabelIsTheNameInCapitalsOrRival) {
  const struct {
    const char* name;
    const char* label;
  } cases[] = {{"Bruno", "BRUNO"}, {"", "RIVAL"}, {"   ", "RIVAL"}, {" pia ", "PIA"},
               {"Mo Li", "MO LI"}, {"X", "X"}};
  for (const auto& c : cases) EXPECT_EQ(OpponentLabelText(c.name), c.label) << '"' << c.name << '"';
}

TEST(TurnTest, ExactlyOnePopupListenerIsAttachedThroughAGame) {
  TableScene scene;
  TableController& t = scene.a();
  scene.PlayToRound(t);
  BoardManager& game = scene.game();
  int turns = 0;
  Turn last = game.currentTurn;
  // Up to 40 s of play, checked in each frame. A listener added again on each turn, or removed and
  // not replaced, would make the count differ from 1.
  for (int i = 0; i < 60 * 40 && game.CurrentState == GameState::RoundPlaying; ++i) {
    EXPECT_EQ(scene.popup().OnPopupFinished.Count(), 1);
    if (game.currentTurn == Turn::Player && game.turnPhase == TurnPhase::Playing) {
      // Tapping only safe tiles spares the player's hearts, so the game lasts long enough for
      // several turn changes.
      std::vector<Plane*> safe = SafeTiles(t.aiBoardTiles);
      if (!safe.empty()) game.PlayerTapTile(safe.front());
    }
    if (game.currentTurn != last) ++turns, last = game.currentTurn;
    scene.RunFor(1.0 / 60);
  }
  // Without this minimum the listener check could pass on a game that hardly changed turns.
  EXPECT_GE(turns, 4);
}

TEST(TurnTest, AFullTwoByTwoBoardStopsTheGameWithAWarning) {
  LogCapture log;
  TableScene scene;  // the opponent starts, so it is the first to find its board used up
  TableController& t = scene.a();
  // A 2 x 2 table: the first four tiles of each board, two bombs a side.
  t.playerBoardTiles.resize(4);
  // The boards shrink before play starts, so the bombs are hidden among the four remaining tiles.
  t.aiBoardTiles.resize(4);
  for (BombChipBoard* board : {t.chipBoard.get(), t.AIchipBoard.get()}) board->rows = board->columns = board->maxBombs = 2;
  scene.PlayToRound(t);
  BoardManager& game = scene.game();
  // With the opponent starting, the sides alternate: it uses up the player's four tiles on turns
  // 1, 3, 5 and 7, the player finishes on turn 8, and on turn 9 the opponent finds nothing to tap.
  // The 60 s leave room for all of that.
  for (int i = 0; i < 60 * 60; ++i) {
    if (game.currentTurn == Turn::Player && game.turnPhase == TurnPhase::Playing) {
      std::vector<Plane*> left = SafeTiles(t.aiBoardTiles);
      if (left.empty()) {
        if (Plane* bomb = BombTile(t.aiBoardTiles)) game.PlayerTapTile(bomb);
      } else {
        game.PlayerTapTile(left.front());
      }
    }
    scene.RunFor(1.0 / 60);
  }
  EXPECT_EQ(game.CurrentState, GameState::RoundPlaying);
  // Each side has revealed both bombs on the other's board, so 3 hearts minus 2 leaves 1 and
  // nobody has lost.
  EXPECT_EQ(game.playerHearts, 1);
  EXPECT_EQ(game.aiHearts, 1);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "⚠️ No available tiles on PLAYER board!"));
}

// Each missing piece once stalled the game for good: nothing reported the toss, finished the
// pop-up or ended a blend.
TEST(TurnTest, WithoutPopUpCountDownTossOrBlendListenerTheGameStillPlays) {
  TableScene scene;
  for (Ref<GameObject>* piece : {&scene.hud().TurnPopupUI, &scene.hud().adCountdown, &scene.hud().tossAnimation})
    piece->reset();
  Destroy(&FindObjectOfType<CameraBlendListener>()->gameObject());
  scene.RunFor(0.1);
  scene.PlayToRound(scene.a());
  BoardManager& game = scene.game();
  EXPECT_EQ(game.CurrentState, GameState::RoundPlaying);
  scene.RunUntilPlayerTurn();
  EXPECT_EQ(game.currentTurn, Turn::Player);
  EXPECT_EQ(game.turnPhase, TurnPhase::Playing);
  // The chips must be made even though no pop-up was there to finish.
  EXPECT_TRUE(scene.a().isInitialized);
}

// Where a game may be when the player stands up, and how to get there from sitting down.
struct LeavePhase {
  const char* name;
  std::function<void(TableScene&)> reach;
};

TEST(LeaveTest, StandingUpInAnyPhaseEndsTheGameAndTheOtherTableStartsClean) {
  auto toRound = [](TableScene& s) { s.PlayToRound(s.a()); };
  // Runs frame by frame until the line is logged, for at most 30 s of game time. The capture has
  // to exist before the round is played, or lines logged on the way there are missed.
  auto untilLog = [](TableScene& s, LogCapture& log, const char* line) {
    for (int i = 0; i < 60 * 30 && !log.Contains(line); ++i) s.RunFor(1.0 / 60);
  };
  // The times follow from the 3.2 s count-down and 4.53 s toss: 1 s after the bombs are hidden is
  // still the count-down, and 5 s is inside the toss. The later phases are found by their log
  // lines, since the opponent's moves set their timing.
  const LeavePhase phases[] = {
      {"trap making", [](TableScene& s) { s.Sit(s.a()); s.RunFor(3); s.Tap(*s.a().playerBoardTiles[0]); }},
      {"count-down", [](TableScene& s) { s.SitAndHideBombs(s.a()); s.RunFor(1); }},
      {"coin toss", [](TableScene& s) { s.SitAndHideBombs(s.a()); s.RunFor(5); }},
      {"first pop-up", [&](TableScene& s) { toRound(s); s.RunFor(0.2); }},
      {"opponent thinking", [&](TableScene& s) { LogCapture l; toRound(s); untilLog(s, l, "🔴 AI thinking"); }},
      {"opponent tapped", [&](TableScene& s) { LogCapture l; toRound(s); untilLog(s, l, "🔴 AI tapped"); }},
      {"turn switch wait", [&](TableScene& s) { LogCapture l; toRound(s); untilLog(s, l, "Safe Chip"); untilLog(s, l, "💣"); }},
      {"post-pop-up wait", [&](TableScene& s) {
         LogCapture l; toRound(s); untilLog(s, l, "🔁 Turn Switched"); s.RunFor(2.3); }},
  };
  for (const LeavePhase& phase : phases) {
    SCOPED_TRACE(phase.name);
    TableScene scene;
    phase.reach(scene);
    BoardManager& game = scene.game();
    // Starts just before standing up, so it holds only what is logged from then on.
    LogCapture after;
    scene.Stand();
    // Longer than the whole count-down and toss, so delayed work left over from the abandoned game
    // would have run and logged by now.
    scene.RunFor(12);
    EXPECT_EQ(game.CurrentState, GameState::None);
    for (const char* line : {"🔴 AI", "No available tiles", "🔁 Turn Switched", "🚀 Toss Complete", "Player starts",
                             "AI starts", "Chip Initialized"})
      EXPECT_EQ(after.Count(line), 0) << line;
    EXPECT_FALSE(scene.popup().gameObject().activeSelf());
    EXPECT_FALSE(scene.hud().adCountdown->activeSelf());
    EXPECT_FALSE(scene.hud().tossAnimation->activeSelf());
    EXPECT_FALSE(scene.hud().Health->activeSelf());
    EXPECT_FALSE(scene.a().chipBoard->effect->activeSelf());
    EXPECT_FALSE(scene.a().AIchipBoard->effect->activeSelf());
    for (VirtualCamera* cam : {scene.a().boardCam.get(), scene.a().roundplayCam.get(), scene.a().tossplayCam.get()})
      EXPECT_FALSE(cam->gameObject().activeSelf());

    // A fresh game at the other table.
    TableController& b = scene.b();
    scene.SitAndHideBombs(b);
    EXPECT_EQ(b.chipBoard->placedBombs, 3);
    EXPECT_EQ(game.CurrentState, GameState::Toss);
    // Covers the 7.73 s of count-down and toss. The capture is still running, so a count of 1
    // below means the new game alone reported its toss.
    scene.RunFor(8);
    EXPECT_EQ(game.CurrentState, GameState::RoundPlaying);
    EXPECT_EQ(after.Count("🚀 Toss Complete"), 1);
    EXPECT_EQ(after.Count("🎮 Round Started"), 1);
    EXPECT_EQ(game.CurrentTable(), &b);
    EXPECT_EQ(game.playerHearts, 3);
    EXPECT_EQ(game.aiHearts, 3);
    for (const Ref<Plane>& tile : b.allPlanes) EXPECT_FALSE(tile->isRevealed);
  }
}

TEST(LeaveTest, LeavingMidRoundAndSittingAgainAtTheSameTableStartsAFreshGame) {
  TableScene scene;
  TableController& t = scene.a();
  scene.PlayToRound(t);
  scene.RunFor(6);  // the first pop-up has made the chips, the opponent has moved
  ASSERT_TRUE(t.isInitialized);
  scene.Stand();
  scene.RunFor(1);
  // Standing up has to undo what the round left on both boards: bombs, reveals and the chip
  // objects under each tile. The counters must also return to 0, since hiding the bombs again
  // counts up from there to the maximum.
  for (const Ref<Plane>& tile : t.allPlanes) {
    EXPECT_FALSE(tile->hasBomb);
    EXPECT_FALSE(tile->isRevealed);
    EXPECT_EQ(tile->chipsparent->childCount(), 0);
  }
  EXPECT_EQ(t.chipBoard->placedBombs, 0);
  EXPECT_EQ(t.AIchipBoard->placedBombs, 0);
  EXPECT_FALSE(t.isInitialized);
  scene.SitAndHideBombs(t);
  EXPECT_EQ(scene.game().CurrentState, GameState::Toss);
}

TEST(SeatingTest, TheChairZoneShowsPlayAndASecondZoneWhileSeatedChangesNothing) {
  TableScene scene;
  BoardManager& game = scene.game();
  Transform& body = scene.player().transform();
  Button& play = *scene.hud().PlayButton;
  body.set_position(scene.chair(scene.a()).transform().position());
  scene.RunFor(0.2);
  EXPECT_TRUE(play.gameObject().activeSelf());
  EXPECT_EQ(game.CurrentTable(), &scene.a());
  body.set_position({0, 0.08f, -8});
  scene.RunFor(0.2);
  EXPECT_FALSE(play.gameObject().activeSelf());
  EXPECT_EQ(game.CurrentTable(), nullptr);

  scene.Sit(scene.a());
  ASSERT_EQ(game.CurrentState, GameState::TrapMaking);
  Collider& collider = *scene.player().GetComponent<Collider>();
  // The handlers are called directly, as the physics would call them. If they were obeyed while
  // seated, the first would switch to the other table and the second would clear the current one.
  scene.chair(scene.b()).OnTriggerEnter(collider);  // the other table's zone
  scene.chair(scene.a()).OnTriggerExit(collider);   // the seat teleport's leave
  EXPECT_EQ(game.CurrentTable(), &scene.a());
  EXPECT_FALSE(play.gameObject().activeSelf());
  scene.Stand();
  EXPECT_EQ(game.CurrentState, GameState::None);
  EXPECT_TRUE(scene.player().transform().position().z < -1);  // back where it sat down from
}

TEST(SeatingTest, ChairsSetTheTableAndPlayAndExitNeedOne) {
  LogCapture log;
  TableScene scene;
  BoardManager& game = scene.game();
  game.SitandStart();
  game.StandandExit();
  // One message from each call: both sitting and standing are refused without a chair.
  EXPECT_EQ(log.Count("No chair nearby to sit"), 2);
  game.SetCurrentChair(&scene.chair(scene.a()));
  EXPECT_EQ(game.CurrentTable(), &scene.a());
  game.ClearChair(&scene.chair(scene.b()));  // not the current chair: nothing changes
  EXPECT_EQ(game.CurrentTable(), &scene.a());
  game.ClearChair(&scene.chair(scene.a()));
  EXPECT_EQ(game.CurrentTable(), nullptr);

  // Without a table, a seat starts nothing.
  game.HandleSitEnterDone();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "No table set!"));
  EXPECT_EQ(game.CurrentState, GameState::None);
}

}  // namespace
}  // namespace dz::test
