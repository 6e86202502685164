// The player-facing moments of the economy that the HUD answers with a sound and a short
// animation, so that a player sees and hears at a glance that the action took.
#pragma once

namespace dz {

enum class HudAction {
  Purchase,         // the player bought a DeduzIzo on the road
  Placement,        // a DeduzIzo stood into a slot of the player's base
  Sale,             // the player sold a carried DeduzIzo
  Theft,            // the player took a DeduzIzo from a rival's slot
  TheftFromPlayer,  // a rival took one from the player's base
};

inline constexpr int kHudActionCount = 5;

}  // namespace dz
