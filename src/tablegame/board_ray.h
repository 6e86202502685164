// The ray a tap on a table casts, for trap making and for the round alike: from the camera
// through the tapped point to the first thing the player sees on the table. Trigger volumes
// (the weapon in the player's hand, the interaction probe, the chair's zone) and the
// player's own body never take the tap: the table cameras look past the seated player.
#pragma once

#include "platform/camera/camera.h"
#include "platform/foundation/math.h"
#include "platform/physics/physics_queries.h"

namespace dz {

class Transform;

// The nearest solid collider along the tap's ray that is not part of `ownBody` (the
// player's object and everything below it; nullptr skips nothing). False when there is none.
bool CastBoardRay(const Camera& camera, Vec2 screenPos, const Transform* ownBody, RaycastHit& hit);

}  // namespace dz
