/*
 * Builds the table HUD's wording from plain values and touches no HUD object, leaving the caller
 * to place the text.
 */
#include "tablegame/table_hud_texts.h"

#include <cctype>

#include <fmt/format.h>

namespace dz {

std::string TurnLabelText(Turn turn) { return turn == Turn::Player ? "YOUR TURN" : "RIVAL'S TURN"; }

// Trims spaces and tabs first, so a name made only of them also gives "RIVAL"; " Ann " becomes
// "ANN".
std::string OpponentLabelText(std::string_view opponentName) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!opponentName.empty() && blank(opponentName.front())) opponentName.remove_prefix(1);
  while (!opponentName.empty() && blank(opponentName.back())) opponentName.remove_suffix(1);
  if (opponentName.empty()) return "RIVAL";
  std::string label(opponentName);
  // toupper is undefined for negative values, which a plain char can hold, hence the cast to
  // unsigned char.
  for (char& c : label) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return label;
}

// With playerWon true, 2 and 3 it reads "ALL 3" taken and "KEPT 2".
std::string EndSummaryText(bool playerWon, int winnerHearts, int heartsEach) {
  if (playerWon) {
    return fmt::format("YOU TOOK ALL {} OF THE RIVAL'S HEARTS\nAND KEPT {} OF YOURS", heartsEach,
                       winnerHearts);
  }
  return fmt::format("THE RIVAL TOOK ALL {} OF YOUR HEARTS\nAND KEPT {} OF ITS OWN", heartsEach,
                     winnerHearts);
}

}  // namespace dz
