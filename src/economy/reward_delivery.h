// A free DeduzIzo earned with a rewarded video, sent to the player's base: it walks from
// where it is given to the base's collection point and is placed there like a purchase.
#pragma once

#include <string>

#include "platform/foundation/math.h"

namespace dz {

inline constexpr const char* kNotOnTheRoadNotice = "THIS DEDUZIZO IS NOT ON THE ROAD YET";
inline constexpr const char* kNoSlotNotice = "NOT ENOUGH SPACE IN YOUR BASE";

// Takes a DeduzIzo of that kind from the road's spawner and sends it on its way from `from`.
// False, with a notice on the HUD and nothing taken, when the spawner cannot supply the kind
// (it is not among the road's current templates) or the base has no slot left for it.
bool SendRewardToPlayerBase(const std::string& kind, Vec3 from);

// Whether SendNewRewardToPlayerBase would succeed now; when not, the notice is shown. Asked
// before a video, so that a video is never watched for a DeduzIzo that cannot come.
bool CanSendNewRewardToPlayerBase(const std::string& kind);

// The same for a fresh copy of the kind's template (not one from the pool), made at the
// collection point, so that it is placed at once.
bool SendNewRewardToPlayerBase(const std::string& kind);

}  // namespace dz
