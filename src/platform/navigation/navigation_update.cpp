// The navigation update: the phases of NavigationService::Step.
#include <DetourCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/foundation/log.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/navigation_internal.h"
#include "platform/navigation/navigation_service.h"

namespace dz {

using namespace navigation_internal;

void NavigationService::AfterUpdate() { Step(engine_.time().deltaTime); }

void NavigationService::Step(float deltaSeconds) {
  const auto start = Clock::now();
  stats_ = {};
  ++updates_;
  WarnAboutWaitingAgents();
  if (!crowd_) return;

  // 1. Objects that game code moved since the last update take their agents along.
  for (int i = 0; i < slotsInUse_; ++i) {
    Slot& slot = slots_[i];
    if (slot.agent.Id().IsNone()) continue;
    NavMeshAgent* agent = slot.agent.get();
    if (!agent) {  // destroyed without leaving: free the place
      RemoveFromCrowd(i);
      continue;
    }
    if (agent->updatePosition && slot.wrotePosition) {
      const Vec3 now = agent->transform().position();
      if (!(now == slot.writtenPosition)) FollowObject(i, *agent, now);
    }
  }

  // 2. Requested destinations: one full path search each.
  for (int i = 0; i < slotsInUse_; ++i) {
    if (slots_[i].requestPending && slots_[i].agent) {
      SearchPath(i);
      ++stats_.pathSearches;
    }
  }

  // 3. Each agent's parameters; its top speed this frame does the stopping and braking.
  for (int i = 0; i < slotsInUse_; ++i) {
    Slot& slot = slots_[i];
    NavMeshAgent* agent = slot.agent.get();
    if (!agent) continue;
    slot.filter = FilterFor(agent->areaMask);
    const dtCrowdAgentParams params = CrowdParams(*agent, slot.filter, SpeedLimit(i, *agent));
    crowd_->updateAgentParameters(i, &params);
    ++stats_.agents;
  }

  // 4. The crowd: path following, avoidance, collisions, movement on the mesh.
  const auto crowdStart = Clock::now();
  crowd_->update(deltaSeconds, nullptr);
  stats_.crowdSeconds = SecondsSince(crowdStart);

  // 5. Results back to the objects.
  for (int i = 0; i < slotsInUse_; ++i) {
    if (slots_[i].agent.Id().IsNone()) continue;
    if (NavMeshAgent* agent = slots_[i].agent.get()) {
      WriteBack(i, *agent, deltaSeconds);
    } else {
      RemoveFromCrowd(i);
    }
  }
  stats_.totalSeconds = SecondsSince(start);
}

void NavigationService::WarnAboutWaitingAgents() {
  if (warnedWaiting_ || static_cast<int>(registered_.size()) == onMesh_) return;
  int waiting = 0;
  for (const Ref<NavMeshAgent>& ref : registered_) {
    const NavMeshAgent* agent = ref.get();
    waiting +=
        agent && agent->crowdIndex_ < 0 && !MeshCoversScene(agent->gameObject().sceneHandle());
  }
  if (waiting == 0) return;
  Log::Warning(
      fmt::format("{} navigation agent(s) wait for a navigation mesh: NavMesh::Build() "
                  "has not run for this scene.",
                  waiting));
  warnedWaiting_ = true;
}

void NavigationService::FollowObject(int index, NavMeshAgent& agent, Vec3 objectPosition) {
  Slot& slot = slots_[index];
  dtCrowdAgent* crowdAgent = crowd_->getEditableAgent(index);
  const dtQueryFilter* filter = crowd_->getFilter(slot.filter);
  const Vec3 target = objectPosition - Vec3::up() * agent.baseOffset;
  slot.remainingUpdate = -1;

  // A short move: slide along the ground, the path stays.
  crowdAgent->corridor.movePosition(&target.x, query_.get(), filter);
  const Vec3 slid = ToVec3(crowdAgent->corridor.getPos());
  const float dx = slid.x - target.x, dz = slid.z - target.z;
  if (dx * dx + dz * dz <= kSlideTolerance * kSlideTolerance &&
      std::fabs(slid.y - target.y) <= kPointHalfExtents[1]) {
    dtVcopy(crowdAgent->npos, &slid.x);
    return;
  }
  // Too far, or blocked: put the agent down at the nearest mesh point, from rest.
  dtPolyRef ref = 0;
  Vec3 nearest;
  if (!FindNearest(target, *filter, ref, nearest)) {
    Log::Warning(fmt::format("'{}': agent is not on a navigation mesh (moved off it).",
                             agent.gameObject().name()));
    RemoveFromCrowd(index);
    return;
  }
  crowdAgent->corridor.reset(ref, &nearest.x);
  crowdAgent->boundary.reset();
  dtVcopy(crowdAgent->npos, &nearest.x);
  dtVset(crowdAgent->vel, 0, 0, 0);
  dtVset(crowdAgent->dvel, 0, 0, 0);
  crowdAgent->ncorners = 0;
  if (slot.hasPath || slot.requestPending) {
    slot.requestPending = true;  // searched again in this update's phase 2
    slot.requestRef = slot.destinationRef;
    slot.requestPoint = agent.destination_;
  } else {
    HaltCrowdAgent(index);
  }
}

void NavigationService::SearchPath(int index) {
  Slot& slot = slots_[index];
  slot.requestPending = false;
  slot.remainingUpdate = -1;
  dtCrowdAgent* crowdAgent = crowd_->getEditableAgent(index);
  const dtQueryFilter* filter = crowd_->getFilter(slot.filter);
  int count = 0;
  const dtStatus status = query_->findPath(crowdAgent->corridor.getFirstPoly(), slot.requestRef,
                                           crowdAgent->npos, &slot.requestPoint.x, filter,
                                           pathPolygons_.data(), &count, kMaxPathPolygons);
  if (dtStatusFailed(status) || count == 0) {
    slot.hasPath = false;
    HaltCrowdAgent(index);
    return;
  }
  const bool reached = pathPolygons_[count - 1] == slot.requestRef;
  // Cut short by the buffer or the search budget: the crowd extends it near its end.
  const bool extendable = !reached && (dtStatusDetail(status, DT_BUFFER_TOO_SMALL) ||
                                       dtStatusDetail(status, DT_OUT_OF_NODES));
  float end[3];
  dtVcopy(end, &slot.requestPoint.x);
  if (!reached)
    query_->closestPointOnPoly(pathPolygons_[count - 1], &slot.requestPoint.x, end, nullptr);

  // The crowd's own move request would search in slices over later frames; the finished
  // path goes straight into the agent's corridor instead.
  crowdAgent->corridor.setCorridor(end, pathPolygons_.data(), count);
  crowdAgent->boundary.reset();
  crowdAgent->targetRef = extendable ? slot.requestRef : pathPolygons_[count - 1];
  dtVcopy(crowdAgent->targetPos, extendable ? &slot.requestPoint.x : end);
  crowdAgent->targetPathqRef = DT_PATHQ_INVALID;
  crowdAgent->targetReplan = false;
  crowdAgent->targetReplanTime = 0;
  crowdAgent->targetState = DT_CROWDAGENT_TARGET_VALID;
  crowdAgent->partial = !reached;
  crowdAgent->ncorners = 0;  // the corners of the old path no longer apply
  slot.hasPath = true;
}

// The top speed for this frame: zero when stopped or arrived; with automatic braking, no
// faster than allows stopping at the stopping distance at the agent's acceleration. The
// crowd also eases the last two radii of a path; the slower of the two applies.
float NavigationService::SpeedLimit(int index, const NavMeshAgent& agent) {
  const float speed = std::max(agent.speed, 0.0f);
  if (agent.isStopped) return 0;
  const Slot& slot = slots_[index];
  const dtCrowdAgent* crowdAgent = crowd_->getAgent(index);
  if (!slot.hasPath || crowdAgent->targetState != DT_CROWDAGENT_TARGET_VALID) return speed;
  const int count = crowdAgent->ncorners;
  if (count == 0) return speed;  // corners come with the crowd's next update

  float remaining = 0;
  const float* from = crowdAgent->npos;
  for (int i = 0; i < count; ++i) {
    remaining += dtVdist(from, &crowdAgent->cornerVerts[i * 3]);
    from = &crowdAgent->cornerVerts[i * 3];
  }
  const float acceleration = std::max(agent.acceleration, 0.0f);
  if (!(crowdAgent->cornerFlags[count - 1] & DT_STRAIGHTPATH_END)) {
    // The steering corners stop short of the end: look further only when it may matter.
    const float brakingDistance = acceleration > 0 ? speed * speed / (2 * acceleration) : kInfinity;
    if (remaining > agent.stoppingDistance + brakingDistance + kArrivalTolerance) return speed;
    remaining = PathRemaining(index);
    if (!std::isfinite(remaining)) return speed;
  }
  const float beyond = remaining - agent.stoppingDistance;
  if (beyond <= kArrivalTolerance) return 0;
  if (agent.autoBraking) return std::min(speed, std::sqrt(2 * acceleration * beyond));
  return speed;
}

void NavigationService::WriteBack(int index, NavMeshAgent& agent, float deltaSeconds) {
  Slot& slot = slots_[index];
  const dtCrowdAgent* crowdAgent = crowd_->getAgent(index);
  if (crowdAgent->state == DT_CROWDAGENT_STATE_INVALID) {
    Log::Warning(fmt::format("'{}': agent is not on a navigation mesh (lost its place).",
                             agent.gameObject().name()));
    RemoveFromCrowd(index);
    return;
  }
  // The crowd gives up a path it cannot repair.
  if (slot.hasPath && (crowdAgent->targetState == DT_CROWDAGENT_TARGET_FAILED ||
                       crowdAgent->targetState == DT_CROWDAGENT_TARGET_NONE)) {
    slot.hasPath = false;
    HaltCrowdAgent(index);
  }
  Transform& transform = agent.transform();
  slot.wrotePosition = agent.updatePosition;
  if (agent.updatePosition) {
    transform.set_position(ToVec3(crowdAgent->npos) + Vec3::up() * agent.baseOffset);
    slot.writtenPosition = transform.position();  // read back: a parent may round it
  }
  if (agent.updateRotation) {
    const Vec3 heading{crowdAgent->vel[0], 0, crowdAgent->vel[2]};
    if (SqrMagnitude(heading) > kMinTurnSpeed * kMinTurnSpeed) {
      transform.set_rotation(RotateTowards(transform.rotation(), Quat::LookRotation(heading),
                                           agent.angularSpeed * deltaSeconds));
    }
  }
}

}  // namespace dz
