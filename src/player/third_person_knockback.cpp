// The knockback a hit plays: an arc away from the blow, then a short random stun.
#include <algorithm>

#include "platform/foundation/random.h"
#include "platform/core/time.h"
#include "player/third_person_controller.h"

namespace dz {
namespace {

constexpr float kFlatFacingSqrLength = 0.0001f;  // closer than 0.01 units: no usable direction
constexpr float kMinForceScale = 0.01f;
constexpr float kMinKnockValue = 0.01f;  // distance and height never vanish
constexpr float kStunSinkShare = 0.2f;   // of gravity, while the stun lasts

}  // namespace

void ThirdPersonController::ApplyHit(int damage, Vec3 hitOrigin, float forceScale) {
  // Seated (or on the way to the seat, or standing up) the character is the table game's:
  // a knockback would carry it off the seat and its end would free the stick.
  if (isSitting || isSitTransitioning) return;
  ++hitsTaken;
  SetBoolIfChanged(h_IsAttack2, c_IsAttack2, false);
  isStunned = true;
  SetBoolIfChanged(h_IsHit, c_IsHit, true);
  SetWeaponDamage(false);

  Vec3 direction = transform().position() - hitOrigin;
  direction.y = 0;
  // A blow from straight above or from inside the body knocks it backwards.
  if (SqrMagnitude(direction) < kFlatFacingSqrLength) direction = -transform().forward();
  direction = Normalized(direction);

  forceScale = std::max(forceScale, kMinForceScale);
  const float d = static_cast<float>(std::max(damage, 0));
  const float distance = Mathf::Clamp(knockDistanceBase + knockDistancePerDamage * d,
                                      kMinKnockValue, knockDistanceMax) *
                         forceScale;
  const float duration = Mathf::Clamp(distance / std::max(knockTravelSpeed, 0.01f),
                                      knockDurationClamp.x, knockDurationClamp.y);
  const float peak =
      Mathf::Clamp(knockUpBase + knockUpPerDamage * d, kMinKnockValue, knockUpMax) * forceScale;

  if (!knockCo.IsNone()) StopRoutine(knockCo);
  knockCo = StartRoutine(KnockbackArc(direction, distance, peak, duration));
}

Routine ThirdPersonController::KnockbackArc(Vec3 dir, float totalDistance, float peakHeight,
                                            float duration) {
  lastArcOffset = Vec3::zero();
  float t = 0;
  const Vec3 horizontal = dir * totalDistance;
  do {
    t += Time::deltaTime() / std::max(duration, 0.0001f);
    const float u = Mathf::Clamp01(t);
    // Eases out along the ground and rises and falls in a parabola peaking half way.
    const Vec3 offset =
        horizontal * (1 - (1 - u) * (1 - u)) + Vec3::up() * (4 * peakHeight * u * (1 - u));
    MoveBody(offset - lastArcOffset);
    lastArcOffset = offset;
    co_await NextFrame{};
  } while (t < 1);

  const double stunEnd =
      Time::timeAsDouble() + Random::Range(postKnockStunRange.x, postKnockStunRange.y);
  while (Time::timeAsDouble() < stunEnd) {
    MoveBody(Vec3::down() * (gravity * kStunSinkShare * Time::deltaTime()));
    co_await NextFrame{};
  }

  SetBoolIfChanged(h_IsHit, c_IsHit, false);
  knockCo = {};
  isStunned = false;
}

}  // namespace dz
