/*
 * Stores the one callback that answers whether the game is paused; with none set the answer is no.
 */
#include "ads/game_pause.h"

namespace dz {
namespace {

std::function<bool()>& Query() {
  static std::function<bool()> query;
  return query;
}

}  // namespace

void GamePause::SetQuery(std::function<bool()> isPaused) { Query() = std::move(isPaused); }

bool GamePause::IsPaused() {
  const std::function<bool()>& query = Query();
  return query && query();
}

}  // namespace dz
