// BombChipBoard: one side's board at a table. During trap making it turns the player's taps
// on its tiles into hidden bombs; the opponent's board is filled at random. Every bomb placed
// on any board goes into one shared list, so that the toss can hide them all at once.
#pragma once

#include <vector>

#include "platform/camera/camera.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/game_object.h"

namespace dz {

class Plane;

class BombChipBoard : public Component {
 public:
  static constexpr int kMaxRandomAttempts = 100;

  // Grid layout settings that no operation reads.
  bool autoLayout = true;
  Ref<GameObject> tileTemplate;
  Ref<Transform> layoutOrigin;
  Vec3 spacing{2, 0, 2};

  Ref<GameObject> effect;  // the highlight shown while this board is played
  int rows = 2;
  int columns = 2;
  int maxBombs = 2;  // min(rows, columns), set at creation
  int placedBombs = 0;
  Ref<Camera> cam;  // trap-making taps are cast through it; the main camera by default
  static inline std::vector<Ref<GameObject>> placedBombTiles;

  void Awake() override;
  void Update() override;

  void PlaceBombsRandomly(const std::vector<Ref<Plane>>& allTiles);
  void HideBombs();
  void ClearBombList();

  static void Fields(FieldList<BombChipBoard>& f);

 private:
  void HandleInput(Vec2 screenPos);
  bool TryPlaceBombOnTile(Plane* tile);
};

// The screen position of a pointer that went down in this frame: the first touch on the
// frame it began, or the left mouse button. False when nothing was pressed.
bool PointerPressedThisFrame(Vec2& screenPos);

}  // namespace dz
