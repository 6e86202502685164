// BombChipBoard: one side's board at a table. During trap making it turns the player's taps
// on its tiles into hidden bombs; the opponent's board is filled at random. Every bomb placed
// on any board goes into the table game's one list (BoardManager::placedBombTiles), so that
// the toss can hide them all at once.
#pragma once

#include <vector>

#include "platform/camera/camera.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/game_object.h"

namespace dz {

class BoardManager;
class Plane;

class BombChipBoard : public Component {
 public:
  static constexpr int kMaxRandomAttempts = 100;

  Ref<GameObject> effect;  // the highlight shown while this board is played
  int rows = 2;
  int columns = 2;
  int maxBombs = 2;  // min(rows, columns), set at creation
  int placedBombs = 0;
  Ref<Camera> cam;  // trap-making taps are cast through it; the main camera by default

  void Awake() override;
  void Update() override;

  void PlaceBombsRandomly(const std::vector<Ref<Plane>>& allTiles);
  // Both act on the table game's whole list, not only this board's bombs: hides them all;
  // forgets them all (the bombs stay) and zeroes this board's count.
  void HideBombs();
  void ClearBombList();

  static void Fields(FieldList<BombChipBoard>& f);

 private:
  void HandleInput(BoardManager& game, Vec2 screenPos);
  bool TryPlaceBombOnTile(Plane* tile);
};

// The screen position of a pointer that went down in this frame: the first touch on the
// frame it began, or the left mouse button. False when nothing was pressed.
bool PointerPressedThisFrame(Vec2& screenPos);

}  // namespace dz
