// BoardManager: the bomb-chip table game, one per gameplay scene. It runs a game's course at
// the table the player sits at: trap making on the player's board, the opponent's random
// bombs, the count-down and toss, then alternating turns paced by the turn pop-up, until one
// side has lost its three hearts. It also seats the player and stands them up again.
//
// Leaving the table ends the game that was in progress there: the running toss, the
// opponent's move, the turn switch and the post-pop-up wait are stopped, the HUD's pop-up,
// count-down and toss are put away, and the table is reset, so a game at any table starts
// clean.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/camera/camera.h"
#include "platform/core/component.h"
#include "platform/core/events.h"
#include "platform/core/fields.h"
#include "platform/core/game_object.h"
#include "platform/core/routines.h"
#include "tablegame/table_game_types.h"

namespace dz {

class ChairTrigger;
class Plane;
class TableController;
class ThirdPersonController;
class TurnPopupUI;
class UI_Handler;

class BoardManager : public Component {
 public:
  static constexpr int kHearts = 3;
  static constexpr float kAIThinkSeconds = 1;
  static constexpr float kAITapSeconds = 0.3f;
  static constexpr float kAIRevealSeconds = 0.3f;
  static constexpr float kSwitchTurnSeconds = 0.5f;
  static constexpr float kPostPopupSeconds = 0.5f;

  GameState CurrentState = GameState::None;
  TurnPhase turnPhase = TurnPhase::Waiting;
  Turn currentTurn = Turn::Player;
  Ref<Camera> cam;  // the round's taps are cast through it; the main camera by default
  int playerHearts = kHearts;
  int aiHearts = kHearts;
  Ref<ThirdPersonController> player;
  // Raised when the player's trap is complete, and with who starts when the toss is done.
  Event<> OnTrapCompleted;
  Event<bool> OnTossCompleted;
  // The scene's table game: set at creation (a second one destroys itself); reads empty
  // once the scene has ended.
  static inline Ref<BoardManager> Instance;
  bool lastRevealedTileHasBomb = false;
  bool isPlayerSitting = false;
  // Every bomb hidden on any board of the scene, so that the toss hides them all at once.
  std::vector<Ref<GameObject>> placedBombTiles;

  TableController* CurrentTable() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // Raises the scene's OnTrapCompleted; an error without a listener.
  static void RaiseTrapCompleted();
  void NotifyTileResult(bool hasBomb);
  void DamagePlayer();
  void DamageAI();
  void Damage(bool isPlayer);
  void ResetHealths();
  void CheckWinLose();
  void HighlightBoard(Turn turn);
  bool IsPlayerSitting() const { return isPlayerSitting; }

  // Seating.
  void SetCurrentChair(ChairTrigger* chair);
  void ClearChair(ChairTrigger* chair);
  void SitandStart();
  void StandandExit();
  void HandleSitEnterDone();
  void HandleSitExitDone();

  // The course; public so that a test can drive one step.
  void StartTrapMaking();
  void HandleTrapCompleted();
  void HandleTossCompleted(bool playerStarts);
  void StartRound();
  void OnTurnPopupFinished();
  void OnTurnPopupFinishedCallback();
  // The player's tap on a tile during the round (what a pointer press on it does).
  void PlayerTapTile(Plane* tile);
  // The player's object, whose body and weapons the board rays pass through.
  const Transform* PlayerBody();

  static void Fields(FieldList<BoardManager>& f);

 private:
  Routine PlayTrapThenStartGame();
  Routine Toss();
  Routine PlayAITurn();
  Routine SwitchTurn();
  Routine PostPopupHighlightRoutine();
  // Every change of CurrentState goes through here: it ends the phase that was running,
  // except that trap making carries on the phase of the seat walk (the board camera it
  // brings up is the one the seat's continuation waits for).
  void SetState(GameState next);
  // Runs `step` at the end of the next camera blend, only if the phase that asked for it is
  // still running then: a continuation left over from an ended phase does nothing.
  void WhenCameraArrives(void (*step)(BoardManager&));
  void ResolveTileResult(bool isPlayer, Plane* tile);
  // One heart less and its icon hidden; false at 0 hearts, which never go below.
  bool TakeHeart(int& hearts, std::vector<Ref<GameObject>> UI_Handler::*icons);
  void ShowTurnPopup(Turn turn);
  void UseOnlyPopupListener(void (BoardManager::*listener)());
  void DetachPopupListeners();
  void HandlePlayerInput();
  void EndGameInProgress();
  void ResetTable(TableController& table);
  ThirdPersonController* Player();

  Ref<ChairTrigger> currentChair;
  Ref<TableController> currentTable;
  void (BoardManager::*popupListener_)() = nullptr;  // the one attached to the pop-up
  uint64_t phase_ = 0;  // counts the phases ended, so a continuation knows whether its own is over
  bool tossResultReady_ = false;
  bool tossResult_ = false;
};

UI_Handler* TableHud();
TurnPopupUI* TablePopup();

}  // namespace dz
