// GameRound: what the adverts' panels know of a round the player is playing (seated at a
// game table). The layer that runs the rounds answers through the query it sets here;
// without one no round is underway. A panel that opens by itself waits until none is.
#pragma once

#include <functional>

namespace dz {

class GameRound {
 public:
  // The query must be safe to call after whoever set it has gone.
  static void SetQuery(std::function<bool()> isUnderway);
  static bool IsUnderway();
};

}  // namespace dz
