// GamePause: what the adverts know of the game's own pause. The HUD, a layer above, owns the
// pause (its panels and the end screens) and answers through the query it sets here; without
// one the game counts as running. An advert flow asks it before it gives the game back its
// time scale, so an advert never un-pauses a game the player paused.
#pragma once

#include "ads/answered_question.h"

namespace dz {

class GamePause : public AnsweredQuestion<GamePause> {
 public:
  static bool IsPaused() { return Ask(); }
};

}  // namespace dz
