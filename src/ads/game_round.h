// GameRound: what the adverts' panels know of a round the player is playing (seated at a
// game table). The layer that runs the rounds answers through the query it sets here;
// without one no round is underway. A panel that opens by itself waits until none is.
#pragma once

#include "ads/answered_question.h"

namespace dz {

class GameRound : public AnsweredQuestion<GameRound> {
 public:
  static bool IsUnderway() { return Ask(); }
};

}  // namespace dz
