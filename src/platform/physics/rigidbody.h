// Rigidbody: puts its object under the physics simulation. A dynamic body moves its object
// every physics step (gravity, forces, contacts with solid colliders); a kinematic body
// follows its transform and pushes dynamic bodies without being pushed.
//
// The body's shape is the solid convex colliders (box, sphere, capsule) on the same object;
// triggers, meshes, the character mover and colliders on child objects are not part of it.
// A body with no such collider still falls and moves, touching nothing.
//
// The fields may change at any time; the world applies them at the next step (and at once
// when velocity or a force is set). Moving the transform of a dynamic body teleports it,
// keeping its velocity.
#pragma once

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/content/json_enum.h"
#include "platform/foundation/math.h"

namespace dz {

class PhysicsWorld;
namespace physics_detail {
struct BodyEntry;
struct WorldImpl;
}  // namespace physics_detail

enum class ForceMode {
  Force,           // newtons, applied over the next step: velocity += force / mass x dt
  Acceleration,    // metres/s², over the next step, whatever the mass
  Impulse,         // newton-seconds, at once: velocity += impulse / mass
  VelocityChange,  // metres/s, at once, whatever the mass
};
DZ_JSON_ENUM(ForceMode, {{ForceMode::Force, "Force"},
                         {ForceMode::Acceleration, "Acceleration"},
                         {ForceMode::Impulse, "Impulse"},
                         {ForceMode::VelocityChange, "VelocityChange"}})

class Rigidbody : public Component {
 public:
  ~Rigidbody() override;

  float mass = 1;             // kilograms [Limit: > 0; smaller values are raised to 0.0001]
  float drag = 0;             // 1/s: velocity shrinks by 1 / (1 + drag x dt) each step
  float angularDrag = 0.05f;  // 1/s, the same for the spin
  bool useGravity = true;
  bool isKinematic = false;     // follows the transform; forces and velocity are ignored
  bool freezeRotation = false;  // contacts never turn the object

  // Metres per second. Reads zero for a kinematic body or one that is not registered;
  // setting it on a kinematic body has no effect.
  Vec3 velocity() const;
  void set_velocity(Vec3 v);
  Vec3 angularVelocity() const;  // radians per second, world axes
  void set_angularVelocity(Vec3 v);
  // Through the centre of mass (the object's origin). Ignored on a kinematic body or one
  // that is not registered.
  void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
  // Lets a resting body wake up and a moving one go to rest.
  bool IsSleeping() const;
  void WakeUp();
  // True while the physics world simulates this body (object active, body enabled).
  bool IsRegistered() const { return entry_ != nullptr; }

  void OnEnable() override;
  void OnDisable() override;

  static void Fields(FieldList<Rigidbody>& f) {
    f("mass", &Rigidbody::mass)("drag", &Rigidbody::drag)("angularDrag", &Rigidbody::angularDrag)(
        "useGravity", &Rigidbody::useGravity)("isKinematic", &Rigidbody::isKinematic)(
        "freezeRotation", &Rigidbody::freezeRotation);
  }

 private:
  friend struct physics_detail::WorldImpl;
  physics_detail::BodyEntry* entry_ = nullptr;  // owned by the world while registered
  physics_detail::WorldImpl* world_ = nullptr;
};

}  // namespace dz
