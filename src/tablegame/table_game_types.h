// The table game's enumerations, in the order the game's saved values and logs use.
#pragma once

#include <string_view>

namespace dz {

enum class GameState { None, TrapMaking, Toss, RoundPlaying, Win, Lose };
enum class Turn { Player, AI };
enum class TurnPhase { Waiting, Playing };

// The member name, as the logs print it.
inline std::string_view TurnName(Turn turn) { return turn == Turn::Player ? "Player" : "AI"; }
inline Turn Other(Turn turn) { return turn == Turn::Player ? Turn::AI : Turn::Player; }

}  // namespace dz
