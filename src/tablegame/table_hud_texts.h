// The words the table game writes on the HUD: whose turn it is, and what the game ended on.
// The table pays nothing at its end, so the end screens tell the hearts taken and kept.
#pragma once

#include <string>
#include <string_view>

#include "tablegame/table_game_types.h"

namespace dz {

// "YOUR TURN" / "RIVAL'S TURN".
std::string TurnLabelText(Turn turn);

// The label over the opponent's hearts: its name in capitals, or "RIVAL" when the table
// has no name for them (the player's side always reads YOU).
std::string OpponentLabelText(std::string_view opponentName);

// The middle of the end screen, for the side that won with `winnerHearts` of `heartsEach`
// left after taking all of the other's.
std::string EndSummaryText(bool playerWon, int winnerHearts, int heartsEach);

}  // namespace dz
