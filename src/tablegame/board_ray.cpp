#include "tablegame/board_ray.h"

#include <array>
#include <span>

#include "platform/core/transform.h"
#include "platform/physics/colliders.h"

namespace dz {
namespace {

// A thin sweep rather than a ray, because it reports every collider along the way (nearest
// first), so those of the player's body can be passed over. A millimetre is far below a tile.
constexpr float kTapRadius = 0.001f;
// The player's colliders and whatever lies beyond the first thing on the table.
constexpr size_t kHitsKept = 16;

}  // namespace

bool CastBoardRay(const Camera& camera, Vec2 screenPos, const Transform* ownBody, RaycastHit& hit) {
  std::array<RaycastHit, kHitsKept> hits;
  const int count = Physics::SphereCastNonAlloc(camera.ScreenPointToRay({screenPos.x, screenPos.y, 0}), kTapRadius,
                                                hits, Physics::kInfinity, LayerMask::Everything(),
                                                QueryTriggerInteraction::Ignore);
  for (const RaycastHit& candidate : std::span(hits).first(static_cast<size_t>(count))) {
    // What the sweep starts inside does not take the tap, as with a ray (the camera's near
    // plane may lie inside a collider); nor does the player's own body.
    if (candidate.distance <= 0) continue;
    if (ownBody && candidate.collider->transform().IsChildOf(*ownBody)) continue;
    hit = candidate;
    return true;
  }
  return false;
}

}  // namespace dz
