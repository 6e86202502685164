/*
 * Stores the one callback that tells whether a round is underway; until one is set the answer is
 * no.
 */
#include "ads/game_round.h"

namespace dz {
namespace {

std::function<bool()>& Query() {
  static std::function<bool()> query;
  return query;
}

}  // namespace

void GameRound::SetQuery(std::function<bool()> isUnderway) { Query() = std::move(isUnderway); }

bool GameRound::IsUnderway() {
  const std::function<bool()>& query = Query();
  return query && query();
}

}  // namespace dz
