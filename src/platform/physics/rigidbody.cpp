/*
 * Passes the component's velocity, force and sleep calls on to the Bullet body that the physics
 * world keeps for it. OnEnable registers with the world and OnDisable unregisters; while entry_ is
 * null the setters do nothing and the getters read zero or false. Setters call ApplyBodyMode
 * before testing the kinematic flag, so a field changed just before the call already counts.
 */
#include "platform/physics/rigidbody.h"

#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/physics/bullet_world.h"
#include "platform/physics/physics_world.h"

namespace dz {

using namespace physics_detail;

Rigidbody::~Rigidbody() {
  // The engine disables every component before destroying it, so this is a safety net.
  if (entry_ && world_) world_->RemoveBody(*this);
}

void Rigidbody::OnEnable() {
  PhysicsWorld& world = gameObject().engine().Service<PhysicsWorld>();
  world.Register(*this);
  world_ = &world.impl();
}

void Rigidbody::OnDisable() {
  // OnEnable's Service call makes the world on demand; this lookup can come back empty, hence the
  // test.
  if (auto* world = gameObject().engine().FindService<PhysicsWorld>()) world->Unregister(*this);
}

Vec3 Rigidbody::velocity() const {
  // Tests the mode last applied to the body, not isKinematic, so a flipped field shows here only
  // after the next step or setter call.
  if (!entry_ || entry_->kinematic) return {};
  return ToVec3(entry_->body->getLinearVelocity());
}

void Rigidbody::set_velocity(Vec3 v) {
  if (!entry_) return;
  world_->ApplyBodyMode(*entry_);
  if (entry_->kinematic) return;
  entry_->body->setLinearVelocity(ToBt(v));
  entry_->body->activate(true);
}

Vec3 Rigidbody::angularVelocity() const {
  if (!entry_ || entry_->kinematic) return {};
  return ToVec3(entry_->body->getAngularVelocity());
}

void Rigidbody::set_angularVelocity(Vec3 v) {
  if (!entry_) return;
  world_->ApplyBodyMode(*entry_);
  if (entry_->kinematic || entry_->freezeRotation) return;
  entry_->body->setAngularVelocity(ToBt(v));
  entry_->body->activate(true);
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
  if (!entry_) return;
  // The fields may have changed since the last step (a knockback turns kinematic off
  // just before its impulse).
  world_->ApplyBodyMode(*entry_);
  if (entry_->kinematic) return;
  btRigidBody& body = *entry_->body;
  switch (mode) {
    case ForceMode::Force:
      body.applyCentralForce(ToBt(force));
      break;
    case ForceMode::Acceleration:
      // Bullet divides by the mass again: 3 m/s² on 2 kg becomes 6 N, and 6 / 2 gives back 3.
      body.applyCentralForce(ToBt(force * entry_->mass));
      break;
    case ForceMode::Impulse:
      body.applyCentralImpulse(ToBt(force));
      break;
    case ForceMode::VelocityChange:
      body.setLinearVelocity(body.getLinearVelocity() + ToBt(force));
      break;
  }
  body.activate(true);
}

bool Rigidbody::IsSleeping() const {
  return entry_ && !entry_->kinematic && !entry_->body->isActive();
}

void Rigidbody::WakeUp() {
  if (entry_ && !entry_->kinematic) entry_->body->activate(true);
}

DZ_REGISTER_COMPONENT(Rigidbody);

}  // namespace dz
