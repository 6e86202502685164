// GamePause: what the adverts know of the game's own pause. The HUD, a layer above, owns the
// pause (its panels and the end screens) and answers through the query it sets here; without
// one the game counts as running. An advert flow asks it before it gives the game back its
// time scale, so an advert never un-pauses a game the player paused.
#pragma once

#include <functional>

namespace dz {

class GamePause {
 public:
  // The HUD sets it when it wakes; the query must be safe to call after the HUD has gone.
  static void SetQuery(std::function<bool()> isPaused);
  static bool IsPaused();
};

}  // namespace dz
