// TableController: one table of the gameplay scene. It owns the two boards and their tiles,
// the table's three virtual cameras (board, round, toss) and the table and chair models
// chosen in the menu, and does the table-wide chores the game asks for: chips, effects,
// highlights, random tiles and resets.
#pragma once

#include <string>
#include <vector>

#include "platform/camera/camera_rig.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/game_object.h"

namespace dz {

class BombChipBoard;
class Plane;

class TableController : public Component {
 public:
  static constexpr const char* kActiveTableKey = "ActiveTable";
  static constexpr const char* kActiveChairKey = "ActiveChair";

  Ref<VirtualCamera> boardCam;
  Ref<VirtualCamera> roundplayCam;
  Ref<VirtualCamera> tossplayCam;
  Ref<BombChipBoard> chipBoard;  // the player's; its object carries the BoardAnimator
  Ref<BombChipBoard> AIchipBoard;
  std::vector<Ref<GameObject>> ActiveTables;
  std::vector<Ref<GameObject>> ActiveChaires;
  std::vector<Ref<Plane>> playerBoardTiles;
  std::vector<Ref<Plane>> aiBoardTiles;
  std::vector<Ref<Plane>> allPlanes;
  std::string opponentName;  // who sits across the table; empty when the table has no name for them
  bool isInitialized = false;

  // Shows the table and chair models of the stored choice.
  void Awake() override;

  void InitializeBoardChips();
  void ResetInitialization() { isInitialized = false; }
  void PlayPlayerTilesFX();
  void PausePlayerTilesFX();
  void PlayAITilesFX();
  void PauseAITilesFX();
  Plane* GetRandomPlayerBoardTile() const;
  void ResetTilesChips();
  void ResetTilesBombs();
  void HighlightPlayerBoard(bool enable);
  void HighlightAIBoard(bool enable);
  void ActivateCamera(const Ref<VirtualCamera>& camera);
  void DeactivateCamera(const Ref<VirtualCamera>& camera);
  void PlayBoardAnimation();
  void ResetBoard();
  void ClearBombList();

  bool IsPlayerTile(const Plane* tile) const;
  bool IsAITile(const Plane* tile) const;

  static void Fields(FieldList<TableController>& f);
};

}  // namespace dz
