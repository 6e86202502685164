/*
 * Fills a board with bombs by two routes: the player's taps, polled each frame during trap making,
 * and random draws over a list of tiles handed in. Both let the tile create the bomb, count it in
 * placedBombs, add it to the BoardManager's shared list and stop at maxBombs. The player's last
 * bomb raises the trap-completed event; the random route raises nothing. Clearing zeroes the
 * count, so the board can be filled again.
 */
#include "tablegame/bomb_chip_board.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/core/component_registry.h"
#include "platform/foundation/log.h"
#include "platform/foundation/random.h"
#include "platform/input/input.h"
#include "platform/physics/colliders.h"
#include "tablegame/board_manager.h"
#include "tablegame/board_ray.h"
#include "tablegame/plane.h"
#include "tablegame/table_controller.h"

namespace dz {

namespace {

// Into the table game's list of every bomb placed; without a table game nothing keeps it.
void RecordBomb(GameObject* bomb) {
  // A tile without a bomb prefab hands over null, and an empty entry is then stored; HideBombs
  // skips such entries.
  if (BoardManager* game = BoardManager::Instance.get()) game->placedBombTiles.emplace_back(bomb);
}

}  // namespace

bool PointerPressedThisFrame(Vec2& screenPos) {
  // While a finger is down the mouse is not consulted, so a held or moving touch gives false
  // whatever the mouse does.
  if (Input::touchCount() > 0) {
    const Touch touch = Input::GetTouch(0);
    if (touch.phase != TouchPhase::Began) return false;
    screenPos = touch.position;
    return true;
  }
  if (!Input::GetMouseButtonDown(0)) return false;
  screenPos = Input::mousePosition();
  return true;
}

void BombChipBoard::Awake() {
  maxBombs = std::min(rows, columns);
  if (!cam) cam = Ref<Camera>(Camera::main());
}

void BombChipBoard::Update() {
  BoardManager* game = BoardManager::Instance.get();
  // The limit check also keeps the completion event to one per filling: once the last bomb is
  // counted, later taps no longer reach HandleInput.
  if (!game || game->CurrentState != GameState::TrapMaking || placedBombs >= maxBombs) return;
  // Only the player's board of the table being played takes the taps: every board of every
  // table runs this, and a tap counted on an opponent's board would arm the wrong side.
  const TableController* table = game->CurrentTable();
  if (!table || table->chipBoard.get() != this) return;
  Vec2 pos;
  if (PointerPressedThisFrame(pos)) HandleInput(*game, pos);
}

void BombChipBoard::HandleInput(BoardManager& game, Vec2 screenPos) {
  Camera* camera = cam ? cam.get() : Camera::main();
  if (!camera) return;
  RaycastHit hit;
  if (!CastBoardRay(*camera, screenPos, game.PlayerBody(), hit)) {
    Log::Message("❌ Raycast hit nothing");
    return;
  }
  GameObject& target = hit.collider->gameObject();
  Log::Message("🎯 Raycast Hit: " + target.name());
  if (!target.CompareTag("Tile")) {
    Log::Message("⛔ Ignored (Not Tile): " + target.tag());
    return;
  }
  Log::Message("✅ TILE TAPPED: " + target.name());
  Plane* tile = target.GetComponent<Plane>();
  if (!tile) {
    Log::Message("❌ Plane component missing on Tile");
    return;
  }
  const TableController* table = game.CurrentTable();
  if (table && !table->IsPlayerTile(tile)) {
    Log::Message("⛔ Ignored (Not this board): " + tile->name());
    return;
  }
  // A second tap on the same tile must not count, or the limit would be reached with fewer bombed
  // tiles than maxBombs.
  if (tile->hasBomb) {
    Log::Message("⚠️ Tile already has bomb");
    return;
  }
  // PlaceBomb returns the bomb active and it is left so: the player sees their own bombs until
  // HideBombs.
  RecordBomb(tile->PlaceBomb());
  tile->MarkOwnBomb(true);
  ++placedBombs;
  Log::Message(fmt::format("💣 Bomb Placed ({}/{})", placedBombs, maxBombs));
  if (placedBombs >= maxBombs) {
    Log::Message("🏁 Trap Making Complete → Game Start");
    BoardManager::RaiseTrapCompleted();
  }
}

void BombChipBoard::PlaceBombsRandomly(const std::vector<Ref<Plane>>& allTiles) {
  if (allTiles.empty()) {
    Log::Error("❌ No tiles provided to AI");
    return;
  }
  const int count = static_cast<int>(allTiles.size());
  Log::Message(fmt::format("🤖 AI Bomb Placement Started | Tiles Available: {}", count));
  if (placedBombs >= maxBombs) return;
  std::vector<int> used;
  // A repeated, empty or already bombed tile costs an attempt. With 4 free tiles and a limit of 2,
  // draws of 3, 3, 1 bomb tiles 3 and 1 in three attempts. The cap ends the loop when too few
  // tiles can take a bomb.
  for (int attempt = 0; attempt < kMaxRandomAttempts && placedBombs < maxBombs; ++attempt) {
    const int index = Random::Range(0, count);
    if (std::find(used.begin(), used.end(), index) != used.end()) continue;
    Plane* tile = allTiles[static_cast<size_t>(index)].get();
    if (!tile || tile->hasBomb) continue;
    used.push_back(index);
    Log::Message(fmt::format("🎯 AI Selected Tile [{}] : {}", index, tile->name()));
    TryPlaceBombOnTile(tile);
  }
  if (placedBombs < maxBombs) Log::Warning("AI ⚠️ AI could not place all bombs (not enough valid tiles)");
}

bool BombChipBoard::TryPlaceBombOnTile(Plane* tile) {
  if (!tile) {
    Log::Message("AI ❌ Tile is NULL");
    return false;
  }
  if (tile->hasBomb) {
    Log::Message("AI ⚠️ Tile already has bomb: " + tile->name());
    return false;
  }
  GameObject* bomb = tile->PlaceBomb();
  // PlaceBomb activates the bomb, so it is hidden again at once, or the player would see where the
  // opponent's traps lie.
  if (bomb) bomb->SetActive(false);
  ++placedBombs;
  RecordBomb(bomb);
  Log::Message(fmt::format("AI 💣 Bomb Placed on [{}] ({}/{})", tile->name(), placedBombs, maxBombs));
  return true;
}

void BombChipBoard::HideBombs() {
  BoardManager* game = BoardManager::Instance.get();
  if (!game) return;
  for (const Ref<GameObject>& bomb : game->placedBombTiles)
    if (GameObject* go = bomb.get()) go->SetActive(false);
}

void BombChipBoard::ClearBombList() {
  // The tiles keep hasBomb and their bomb objects; Plane::ClearBomb is what removes those.
  if (BoardManager* game = BoardManager::Instance.get()) game->placedBombTiles.clear();
  placedBombs = 0;
  Log::Message("🧹 Bomb list cleared (no objects destroyed): " + name() + " ");
  if (GameObject* go = effect.get()) go->SetActive(false);
}

void BombChipBoard::Fields(FieldList<BombChipBoard>& f) {
  f("effect", &BombChipBoard::effect)("rows", &BombChipBoard::rows)("columns", &BombChipBoard::columns)(
      "cam", &BombChipBoard::cam);
}

DZ_REGISTER_COMPONENT(BombChipBoard);

}  // namespace dz
