// The character mover: up, side and down sweeps of a capsule (see character_controller.h).
#include "platform/physics/character_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/physics/bullet_world.h"
#include "platform/physics/physics_world.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"

namespace dz {

using namespace physics_detail;

namespace {

constexpr int kMaxSlides = 4;              // contacts resolved in one sideways pass
constexpr float kContactOffset = 0.001f;   // metres each sweep stops short of its hit
constexpr float kCapNormalY = 0.01f;       // |normal.y| above this: a cap's contact, not the side
constexpr float kClimbTolerance = 0.001f;  // metres of rise that do not count as climbing
constexpr float kEdgeProbeInset = 0.02f;   // metres past a touched edge where the surface is read

Vec3 Horizontal(Vec3 v) { return {v.x, 0, v.z}; }

struct Landing {
  bool hit = false;
  Vec3 normal;
  Vec3 point;
};

struct Attempt {
  Vec3 position;
  CollisionFlags flags = CollisionFlags::None;
  Landing landing;
};

// One move of the capsule's centre through the world's solid colliders.
class Mover {
 public:
  Mover(WorldImpl& world, const btConvexShape& shape, const GameObject& self,
        float slopeLimitDegrees)
      : world_(world),
        shape_(shape),
        self_(self),
        minGroundNormalY_(std::cos(std::clamp(slopeLimitDegrees, 0.0f, 90.0f) * Mathf::kDeg2Rad)) {}

  bool IsWalkable(Vec3 normal) const { return normal.y >= minGroundNormalY_ - 1e-5f; }

  Attempt Run(Vec3 start, Vec3 displacement, float stepOffset) {
    Attempt a;
    Vec3 p = start;
    const float upward = std::max(displacement.y, 0.0f);
    const float downward = std::max(-displacement.y, 0.0f);

    // Up: the upward part of the move, then the step height.
    float risen = 0;
    if (upward + stepOffset > 0) {
      const float rise = upward + stepOffset;
      const SweepHit hit = world_.SweepSolid(shape_, p, p + Vec3::up() * rise, self_);
      risen = hit.hit ? std::max(0.0f, rise * hit.fraction - kContactOffset) : rise;
      if (hit.hit && upward > 0 && risen < upward) a.flags |= CollisionFlags::Above;
      p += Vec3::up() * risen;
    }
    const float stepRisen = std::max(0.0f, risen - upward);

    // Side: slide along what blocks, up to kMaxSlides contacts.
    const Vec3 wanted = Horizontal(displacement);
    Vec3 remaining = wanted;
    for (int i = 0; i < kMaxSlides && SqrMagnitude(remaining) > 1e-12f; ++i) {
      const SweepHit hit = world_.SweepSolid(shape_, p, p + remaining, self_);
      if (!hit.hit) {
        p += remaining;
        break;
      }
      const float length = Magnitude(remaining);
      const Vec3 direction = remaining / length;
      const float travelled = std::max(0.0f, length * hit.fraction - kContactOffset);
      p += direction * travelled;
      a.flags |= FlagFor(hit.normal);
      // Whatever it touched acts as a vertical wall: the sideways pass never climbs (the
      // capsule's round bottom would ride up edges higher than stepOffset); rising is the
      // step's job.
      Vec3 plane = Normalized(Horizontal(hit.normal));
      if (SqrMagnitude(plane) == 0) plane = hit.normal;
      const Vec3 left = direction * (length - travelled);
      remaining = left - plane * Dot(left, plane);
      if (Dot(remaining, wanted) <= 0) break;  // a corner: going on would turn back
    }

    // Down: the downward part of the move, plus what the step lifted.
    const float fall = downward + stepRisen;
    if (fall > 0) {
      const SweepHit hit = world_.SweepSolid(shape_, p, p + Vec3::down() * fall, self_);
      if (hit.hit) {
        p += Vec3::down() * std::max(0.0f, fall * hit.fraction - kContactOffset);
        a.flags |= FlagFor(hit.normal);
        a.landing = Landing{true, hit.normal, hit.point};
      } else {
        p += Vec3::down() * fall;
      }
    }
    a.position = p;
    return a;
  }

  // After a lifted move ended on a steep contact: true when it is a ledge's edge with
  // walkable ground beyond it, false when the surface itself is too steep.
  // The probe starts `height` above the touched point (the step height: above any slope
  // the lifted capsule could have reached) and reads the surface just past it.
  bool IsLedgeEdge(const Landing& landing, float height) {
    const Vec3 inward = Normalized(Horizontal(-landing.normal));
    const Vec3 probe = landing.point + inward * kEdgeProbeInset + Vec3::up() * height;
    const std::optional<Vec3> ground =
        world_.GroundNormalBelow(probe, height + kEdgeProbeInset, self_);
    return ground && IsWalkable(*ground);
  }

 private:
  static CollisionFlags FlagFor(Vec3 normal) {
    if (normal.y > kCapNormalY) return CollisionFlags::Below;
    if (normal.y < -kCapNormalY) return CollisionFlags::Above;
    return CollisionFlags::Sides;
  }

  WorldImpl& world_;
  const btConvexShape& shape_;
  const GameObject& self_;
  float minGroundNormalY_;
};

}  // namespace

ColliderShape CharacterController::Shape(Vec3 lossyScale) const {
  const float crossScale = std::max(std::fabs(lossyScale.x), std::fabs(lossyScale.z));
  ColliderShape s;
  s.kind = ColliderShapeKind::Capsule;
  s.center = center;
  s.axis = Axis::Y;
  s.upright = true;
  s.radius = std::fabs(radius) * crossScale;
  s.height = std::max(std::fabs(height) * std::fabs(lossyScale.y), 2 * s.radius);
  return s;
}

void CharacterController::OnDisable() {
  Collider::OnDisable();
  velocity_ = Vec3{};
}

CollisionFlags CharacterController::Move(Vec3 displacement) {
  if (!IsRegistered()) return CollisionFlags::None;
  auto* service = gameObject().engine().FindService<PhysicsWorld>();
  if (!service) return CollisionFlags::None;
  WorldImpl& world = service->impl();
  if (SqrMagnitude(displacement) < minMoveDistance * minMoveDistance) {
    collisionFlags_ = CollisionFlags::None;
    velocity_ = Vec3{};
    return collisionFlags_;
  }

  Transform& t = transform();
  const Vec3 scale = t.lossyScale();
  const ColliderShape shape = Shape(scale);
  const float skin = std::max(skinWidth, 0.0f);
  // The sweeps use a capsule widened by the skin, so the real one stays skinWidth away.
  btCapsuleShape sweepShape(shape.radius + skin, std::max(shape.height - 2 * shape.radius, 0.0f));
  const Vec3 start = t.position() + t.rotation() * Scale(center, scale);
  const Vec3 freed = start + world.Depenetrate(sweepShape, start, gameObject());

  Mover mover(world, sweepShape, gameObject(), slopeLimit);
  // Steps are taken from the ground only, and never while the move goes up.
  const bool stepping = stepOffset > 0 && isGrounded() && displacement.y <= 0 &&
                        SqrMagnitude(Vec3{displacement.x, 0, displacement.z}) > 0;
  Attempt result = mover.Run(freed, displacement, stepping ? stepOffset : 0);
  if (stepping && result.landing.hit) {
    // The lifted path may end on something the step must not reach: a ledge higher than
    // stepOffset (its edge caught by the capsule's round bottom), or a slope too steep to
    // walk. Then the move is made without the step.
    const float sweptBottom = freed.y - (shape.height * 0.5f + skin);
    const bool tooHigh = result.landing.point.y - sweptBottom > stepOffset + kClimbTolerance;
    const bool tooSteep = !mover.IsWalkable(result.landing.normal) &&
                          result.position.y > freed.y + kClimbTolerance &&
                          !mover.IsLedgeEdge(result.landing, stepOffset + skin);
    if (tooHigh || tooSteep) result = mover.Run(freed, displacement, 0);
  }

  const Vec3 moved = result.position - start;
  t.set_position(t.position() + moved);
  world.PlaceProxy(*proxy());  // triggers and queries see the capsule where it is now
  collisionFlags_ = result.flags;
  const float dt = Time::deltaTime();
  velocity_ = dt > 0 ? moved / dt : Vec3{};
  return collisionFlags_;
}

DZ_REGISTER_COMPONENT(CharacterController);

}  // namespace dz
