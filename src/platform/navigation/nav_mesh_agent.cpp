/*
 * The component's side of the agent: it holds the settings and forwards requests and queries to
 * the navigation service, which does the steering. crowdIndex_ is the gate: at 0 or above,
 * service_ is used without a null check, so the service must keep both in step. Below 0, queries
 * give fixed answers and most requests do nothing.
 */
#include "platform/navigation/nav_mesh_agent.h"

#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/foundation/log.h"
#include "platform/navigation/navigation_service.h"

namespace dz {

DZ_REGISTER_COMPONENT(NavMeshAgent);

void NavMeshAgent::Fields(FieldList<NavMeshAgent>& f) {
  // Each call returns something that can be called again, hence the chain. isStopped is the one
  // public setting not listed.
  f("speed", &NavMeshAgent::speed)("angularSpeed", &NavMeshAgent::angularSpeed)(
      "acceleration", &NavMeshAgent::acceleration)("stoppingDistance",
                                                   &NavMeshAgent::stoppingDistance)(
      "autoBraking", &NavMeshAgent::autoBraking)("radius", &NavMeshAgent::radius)(
      "height", &NavMeshAgent::height)("baseOffset", &NavMeshAgent::baseOffset)(
      "obstacleAvoidance", &NavMeshAgent::obstacleAvoidance)("areaMask", &NavMeshAgent::areaMask)(
      "updatePosition", &NavMeshAgent::updatePosition)("updateRotation",
                                                       &NavMeshAgent::updateRotation);
}

void NavMeshAgent::OnEnable() {
  gameObject().engine().Service<NavigationService>().Register(*this);
}

void NavMeshAgent::OnDisable() {
  // The service outlives every object, so it is still there during the engine's teardown.
  if (service_) service_->Unregister(*this);
}

bool NavMeshAgent::isOnNavMesh() const { return crowdIndex_ >= 0; }

bool NavMeshAgent::SetDestination(Vec3 target) {
  if (crowdIndex_ < 0) {
    Log::Warning(fmt::format("'{}': SetDestination needs an agent on a navigation mesh.",
                             gameObject().name()));
    return false;
  }
  return service_->SetDestination(*this, target);
}

Vec3 NavMeshAgent::destination() const {
  // The flag is needed because a stored target of (0, 0, 0) is a valid destination.
  return hasDestination_ ? destination_ : transform().position();
}

void NavMeshAgent::ResetPath() {
  if (crowdIndex_ >= 0) service_->ResetPath(*this);
}

bool NavMeshAgent::Warp(Vec3 position) {
  // No check of crowdIndex_ here, since an agent off the mesh gets back on through Warp. service_
  // is null while the agent is disabled, so the engine's service is used then.
  NavigationService& service =
      service_ ? *service_ : gameObject().engine().Service<NavigationService>();
  return service.Warp(*this, position);
}

bool NavMeshAgent::pathPending() const {
  return crowdIndex_ >= 0 && service_->IsPathPending(*this);
}

bool NavMeshAgent::hasPath() const { return crowdIndex_ >= 0 && service_->HasPath(*this); }

NavMeshPathStatus NavMeshAgent::pathStatus() const {
  return crowdIndex_ >= 0 ? service_->PathStatus(*this) : NavMeshPathStatus::PathInvalid;
}

float NavMeshAgent::remainingDistance() const {
  // Infinity rather than 0, so that a test such as remainingDistance() <= stoppingDistance does
  // not take an agent off the mesh for one that has arrived.
  return crowdIndex_ >= 0 ? service_->RemainingDistance(*this) : Mathf::kInfinity;
}

Vec3 NavMeshAgent::velocity() const {
  return crowdIndex_ >= 0 ? service_->Velocity(*this) : Vec3::zero();
}

Vec3 NavMeshAgent::nextPosition() const {
  return crowdIndex_ >= 0 ? service_->SimulatedPosition(*this) : transform().position();
}

void NavMeshAgent::set_nextPosition(Vec3 position) {
  // Off the mesh the new position is dropped without a log line, and nextPosition() goes on giving
  // the object's own position.
  if (crowdIndex_ >= 0) service_->MoveSimulation(*this, position);
}

}  // namespace dz
