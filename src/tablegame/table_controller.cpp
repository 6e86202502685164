/*
 * Applies table-wide operations to the tiles, boards, models and cameras that the scene assigns,
 * skipping empty references. Chip and bomb chores walk allPlanes, while effects, random picks and
 * ownership tests use the separate player and AI lists, so a tile must be in allPlanes as well as
 * its side's list to take part in everything. Chips are created once per initialisation:
 * isInitialized blocks further calls until ResetInitialization. Clearing tiles and clearing the
 * boards' bomb lists are separate steps that the caller combines.
 */
#include "tablegame/table_controller.h"

#include <algorithm>

#include "platform/core/component_registry.h"
#include "platform/foundation/log.h"
#include "platform/foundation/random.h"
#include "platform/render/particle_effect.h"
#include "platform/storage/prefs.h"
#include "tablegame/board_animator.h"
#include "tablegame/bomb_chip_board.h"
#include "tablegame/plane.h"

namespace dz {
namespace {

// Shows the chosen model of a list and hides the others; an id outside the list shows none.
void ShowOnly(const std::vector<Ref<GameObject>>& models, int chosen) {
  // Comparing as int lets a negative id match nothing, where an unsigned comparison would wrap it
  // to a huge index.
  for (size_t i = 0; i < models.size(); ++i)
    if (GameObject* model = models[i].get()) model->SetActive(static_cast<int>(i) == chosen);
}

// A tile takes part only if it has an fx object with a ParticleEffect on it; others are passed
// over. The log line is written even when no effect was found.
void SetTilesFx(const std::vector<Ref<Plane>>& tiles, bool play) {
  for (const Ref<Plane>& ref : tiles) {
    Plane* tile = ref.get();
    GameObject* fx = tile ? tile->fx.get() : nullptr;
    ParticleEffect* effect = fx ? fx->GetComponent<ParticleEffect>() : nullptr;
    if (!effect) continue;
    if (play) effect->Play();
    else effect->Pause();
  }
  Log::Message(play ? "All tile FX resumed" : "All tile FX paused");
}

// Collects the candidates first and draws once, so no redraws are needed however few tiles are
// left. Range must exclude its upper bound: with 3 free tiles the index has to be 0, 1 or 2.
// Returns nullptr when every tile is revealed or the list is empty.
Plane* RandomUnrevealed(const std::vector<Ref<Plane>>& tiles) {
  std::vector<Plane*> free;
  for (const Ref<Plane>& ref : tiles)
    if (Plane* tile = ref.get(); tile && !tile->isRevealed) free.push_back(tile);
  if (free.empty()) return nullptr;
  return free[static_cast<size_t>(Random::Range(0, static_cast<int>(free.size())))];
}

// The null test comes first because an empty reference in the list also yields null, and would
// otherwise make a null tile count as a member.
bool Contains(const std::vector<Ref<Plane>>& tiles, const Plane* tile) {
  return tile && std::any_of(tiles.begin(), tiles.end(), [tile](const Ref<Plane>& t) { return t.get() == tile; });
}

void SetEffect(const Ref<BombChipBoard>& board, bool enable) {
  BombChipBoard* b = board.get();
  if (GameObject* effect = b ? b->effect.get() : nullptr) effect->SetActive(enable);
}

}  // namespace

// Without a stored choice the index is 0, which shows the first model of each list.
void TableController::Awake() {
  ShowOnly(ActiveTables, Prefs::GetInt(kActiveTableKey, 0));
  ShowOnly(ActiveChaires, Prefs::GetInt(kActiveChairKey, 0));
}

// InitializeChip creates a chip on every tile, so the flag keeps a repeated call from doing that
// work again in the same round.
void TableController::InitializeBoardChips() {
  if (isInitialized) return;
  Log::Message("Initializing chips for table: " + gameObject().name());
  isInitialized = true;
  for (const Ref<Plane>& tile : allPlanes)
    if (Plane* p = tile.get()) p->InitializeChip();
}

void TableController::PlayPlayerTilesFX() { SetTilesFx(playerBoardTiles, true); }
void TableController::PausePlayerTilesFX() { SetTilesFx(playerBoardTiles, false); }
void TableController::PlayAITilesFX() { SetTilesFx(aiBoardTiles, true); }
void TableController::PauseAITilesFX() { SetTilesFx(aiBoardTiles, false); }

// Callers must expect nullptr once no unrevealed tile is left.
Plane* TableController::GetRandomPlayerBoardTile() const { return RandomUnrevealed(playerBoardTiles); }

// Leaves isInitialized as it is: dealing chips again after this also needs ResetInitialization, or
// InitializeBoardChips returns at once.
void TableController::ResetTilesChips() {
  for (const Ref<Plane>& tile : allPlanes)
    if (Plane* p = tile.get()) p->ClearAllChips();
  ResetTilesBombs();
  Log::Message("All tile Chips are removed");
}

// ClearBomb also takes back the revealed state, so these tiles become candidates for the random
// pick again. The boards' own bomb lists are untouched; ClearBombList handles those.
void TableController::ResetTilesBombs() {
  for (const Ref<Plane>& tile : allPlanes)
    if (Plane* p = tile.get()) p->ClearBomb();
  Log::Message("All tile bombs trap is cleared");
}

void TableController::HighlightPlayerBoard(bool enable) {
  SetEffect(chipBoard, enable);
  Log::Message(std::string("🟦 Player Board Highlight: ") + (enable ? "True" : "False"));
}

void TableController::HighlightAIBoard(bool enable) {
  SetEffect(AIchipBoard, enable);
  Log::Message(std::string("🟥 AI Board Highlight: ") + (enable ? "True" : "False"));
}

// Switches only the camera passed in. A change of view needs a matching DeactivateCamera for the
// one before.
void TableController::ActivateCamera(const Ref<VirtualCamera>& camera) {
  if (VirtualCamera* c = camera.get()) c->gameObject().SetActive(true);
}
void TableController::DeactivateCamera(const Ref<VirtualCamera>& camera) {
  if (VirtualCamera* c = camera.get()) c->gameObject().SetActive(false);
}

// Only the player's board is animated, and nothing happens if it has no BoardAnimator.
void TableController::PlayBoardAnimation() {
  BombChipBoard* board = chipBoard.get();
  if (BoardAnimator* animator = board ? board->GetComponent<BoardAnimator>() : nullptr) animator->DOAnim_Play();
}

void TableController::ResetBoard() {
  BombChipBoard* board = chipBoard.get();
  if (BoardAnimator* animator = board ? board->GetComponent<BoardAnimator>() : nullptr) animator->DOAnim_Reset();
}

void TableController::ClearBombList() {
  if (BombChipBoard* board = chipBoard.get()) board->ClearBombList();
  if (BombChipBoard* board = AIchipBoard.get()) board->ClearBombList();
}

bool TableController::IsPlayerTile(const Plane* tile) const { return Contains(playerBoardTiles, tile); }
bool TableController::IsAITile(const Plane* tile) const { return Contains(aiBoardTiles, tile); }

// isInitialized is not listed: it is run-time state that starts false.
void TableController::Fields(FieldList<TableController>& f) {
  f("boardCam", &TableController::boardCam)("roundplayCam", &TableController::roundplayCam)(
      "tossplayCam", &TableController::tossplayCam)("chipBoard", &TableController::chipBoard)(
      "AIchipBoard", &TableController::AIchipBoard)("ActiveTables", &TableController::ActiveTables)(
      "ActiveChaires", &TableController::ActiveChaires)("playerBoardTiles", &TableController::playerBoardTiles)(
      "aiBoardTiles", &TableController::aiBoardTiles)("allPlanes", &TableController::allPlanes)(
      "opponentName", &TableController::opponentName);
}

DZ_REGISTER_COMPONENT(TableController);

}  // namespace dz
