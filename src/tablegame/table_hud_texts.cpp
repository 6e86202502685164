#include "tablegame/table_hud_texts.h"

#include <fmt/format.h>

namespace dz {

std::string TurnLabelText(Turn turn) { return turn == Turn::Player ? "YOUR TURN" : "RIVAL'S TURN"; }

std::string EndSummaryText(bool playerWon, int winnerHearts, int heartsEach) {
  if (playerWon) {
    return fmt::format("YOU TOOK ALL {} OF THE RIVAL'S HEARTS\nAND KEPT {} OF YOURS", heartsEach,
                       winnerHearts);
  }
  return fmt::format("THE RIVAL TOOK ALL {} OF YOUR HEARTS\nAND KEPT {} OF ITS OWN", heartsEach,
                     winnerHearts);
}

}  // namespace dz
