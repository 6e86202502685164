/*
 * Gives states their log names and makes one current by writing its id into the rival.
 */
#include "ai/rival_state.h"

#include "ai/ai_player.h"

namespace dz {

const char* StateName(RivalStateId state) {
  switch (state) {
    case RivalStateId::Idle: return "Idle";
    case RivalStateId::Patrol: return "Patrol";
    case RivalStateId::GoingToBuy: return "GoingToBuy";
    case RivalStateId::ChaseAttack: return "ChaseAttack";
    case RivalStateId::InspectDoor: return "InspectDoor";
    case RivalStateId::HitReact: return "HitReact";
    case RivalStateId::Steal: return "Steal";
    case RivalStateId::CarryStolen: return "CarryStolen";
  }
  // The switch covers every enumerator, so only a value outside the enumeration gets here.
  return "Idle";
}

void RivalState::Become() { rival.state = id_; }

}  // namespace dz
