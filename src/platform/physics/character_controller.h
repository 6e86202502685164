// CharacterController: the capsule character mover. Move(displacement) moves the object as
// far as the solid colliders let it (triggers never block it): it slides along walls,
// steps up ledges up to stepOffset, refuses slopes steeper than slopeLimit and lands on
// the ground. The capsule always stands upright whatever the object's rotation, and keeps
// a gap of skinWidth from what it touches.
//
// It is a Collider: queries hit it and trigger volumes report it (a player walking into a
// slot's trigger raises OnTriggerEnter on both objects). Rigid bodies are blocked by it.
//
// How a move works (one call, main thread): push the capsule out of whatever overlaps it;
// rise by the upward part of the displacement plus stepOffset (only when it stood on the
// ground after the last move and does not move up); slide sideways, up to four contacts,
// everything touched acting as a vertical wall; come down by the downward part plus the
// height risen for the step. When that lifted path ends higher on a surface steeper than
// slopeLimit (and not on the edge of a ledge), the move is done again without the step.
// So one move climbs at most stepOffset, walkable slopes included. Sweeps are Bullet
// convex sweeps of a capsule widened by skinWidth.
#pragma once

#include <cstdint>

#include "platform/core/fields.h"
#include "platform/physics/colliders.h"

namespace dz {

enum class CollisionFlags : uint8_t {
  None = 0,
  Sides = 1,  // touched something on the capsule's side
  Above = 2,  // touched something with the top cap
  Below = 4,  // touched something with the bottom cap: standing on ground
};
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
  return static_cast<CollisionFlags>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
constexpr CollisionFlags operator&(CollisionFlags a, CollisionFlags b) {
  return static_cast<CollisionFlags>(static_cast<uint8_t>(a) & static_cast<uint8_t>(b));
}
constexpr CollisionFlags& operator|=(CollisionFlags& a, CollisionFlags b) { return a = a | b; }
constexpr bool HasFlag(CollisionFlags flags, CollisionFlags flag) {
  return (flags & flag) != CollisionFlags::None;
}

class CharacterController : public Collider {
 public:
  float height = 2;                // metres, end to end [Limit: >= 2 x radius]
  float radius = 0.5f;             // metres
  Vec3 center{0, 0, 0};            // the capsule's middle in the object's local space
  float slopeLimit = 45;           // degrees: steeper surfaces are walls
  float stepOffset = 0.3f;         // metres: the highest ledge it steps onto
  float skinWidth = 0.08f;         // metres kept between the capsule and what it touches
  float minMoveDistance = 0.001f;  // metres: shorter moves are not made

  // Moves by `displacement` (metres, world space) and returns what the capsule touched.
  // Does nothing (and returns None) while the controller is not registered (disabled, or
  // its object inactive).
  CollisionFlags Move(Vec3 displacement);

  // Of the last Move: the ground was under the capsule when it ended.
  bool isGrounded() const { return HasFlag(collisionFlags_, CollisionFlags::Below); }
  CollisionFlags collisionFlags() const { return collisionFlags_; }
  // The last Move's actual displacement divided by that frame's deltaTime (m/s).
  Vec3 velocity() const { return velocity_; }

  ColliderShape Shape(Vec3 lossyScale) const override;
  bool ActsAsTrigger() const override { return false; }
  void OnDisable() override;

  static void Fields(FieldList<CharacterController>& f) {
    f("height", &CharacterController::height)("radius", &CharacterController::radius)(
        "center", &CharacterController::center)("slopeLimit", &CharacterController::slopeLimit)(
        "stepOffset", &CharacterController::stepOffset)(
        "skinWidth", &CharacterController::skinWidth)("minMoveDistance",
                                                      &CharacterController::minMoveDistance);
  }

 private:
  CollisionFlags collisionFlags_ = CollisionFlags::None;
  Vec3 velocity_;
};

}  // namespace dz
