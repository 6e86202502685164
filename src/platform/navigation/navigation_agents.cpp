// The navigation service's entry points for NavMeshAgent: joining and leaving the crowd,
// destinations, warps, and what an agent reports about its path.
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

// Build() records the active scene's handle, so an agent in another scene stays off the mesh until
// a build runs with its scene active; objects in the survivor scene are covered by whichever mesh
// exists.
bool NavigationService::MeshCoversScene(int sceneHandle) const {
  return mesh_ && (sceneHandle == Engine::kSurvivorScene || sceneHandle == builtForScene_);
}

// A repeated call returns at the existing entry, so an agent is listed once. Build() places the
// agents of this list again on a new mesh, and Warp takes being listed as being enabled.
void NavigationService::Register(NavMeshAgent& agent) {
  agent.service_ = this;
  for (const Ref<NavMeshAgent>& r : registered_) {
    if (r == &agent) return;
  }
  registered_.emplace_back(agent);
  // Without a mesh for the agent's scene it waits for the next build.
  if (MeshCoversScene(agent.gameObject().sceneHandle())) Place(agent);
}

void NavigationService::Unregister(NavMeshAgent& agent) {
  std::erase_if(registered_, [&](const Ref<NavMeshAgent>& r) { return r.Id() == agent.Id(); });
  if (agent.crowdIndex_ >= 0) RemoveFromCrowd(agent.crowdIndex_);
}

// Puts the agent into the crowd at the mesh point nearest its feet and gives it a slot with the
// crowd's own index. True also when it was already there; without a crowd it fails silently.
bool NavigationService::Place(NavMeshAgent& agent) {
  if (!crowd_ || agent.crowdIndex_ >= 0) return agent.crowdIndex_ >= 0;
  const int filter = FilterFor(agent.areaMask);
  // The object sits baseOffset above its point on the mesh: with an offset of 1, an object at y =
  // 3 is searched for from y = 2. The offset is added back wherever a mesh point becomes an object
  // position.
  const Vec3 base = agent.transform().position() - Vec3::up() * agent.baseOffset;
  dtPolyRef ref = 0;
  Vec3 nearest;
  if (!FindNearest(base, *crowd_->getFilter(filter), ref, nearest)) {
    Log::Warning(
        fmt::format("'{}': agent is not on a navigation mesh (none within 1 m sideways, "
                    "2 m up or down).",
                    agent.gameObject().name()));
    return false;
  }
  const dtCrowdAgentParams params = CrowdParams(agent, filter, agent.speed);
  const int index = crowd_->addAgent(&nearest.x, &params);
  if (index < 0) {
    Log::Warning(
        fmt::format("'{}': the navigation crowd is full ({} agents); it stays off the mesh.",
                    agent.gameObject().name(), kMaxAgents));
    return false;
  }
  Slot& slot = slots_[index];
  // The crowd hands out freed indices again, so nothing of the slot's previous agent may remain.
  slot = Slot{};
  slot.agent = Ref<NavMeshAgent>(agent);
  // One past the highest slot in use, not a count of agents: index 5 alone makes it 6.
  slotsInUse_ = std::max(slotsInUse_, index + 1);
  slot.filter = filter;
  agent.crowdIndex_ = index;
  ++onMesh_;
  HaltCrowdAgent(index);
  if (agent.updatePosition) {
    Transform& transform = agent.transform();
    transform.set_position(nearest + Vec3::up() * agent.baseOffset);
    slot.writtenPosition = transform.position();
    slot.wrotePosition = true;
  }
  return true;
}

// Returns at once for an empty slot, so onMesh_ is not lowered twice. The test reads the id rather
// than get(), so a slot whose agent no longer resolves is still freed.
void NavigationService::RemoveFromCrowd(int index) {
  if (slots_[index].agent.Id().IsNone()) return;
  --onMesh_;
  if (crowd_) crowd_->removeAgent(index);
  if (NavMeshAgent* agent = slots_[index].agent.get()) agent->crowdIndex_ = -1;
  // Emptied before the loop, which lowers the mark past all free slots at the end: with 0, 2 and 5
  // in use, removing 5 takes slotsInUse_ from 6 to 3.
  slots_[index] = Slot{};
  while (slotsInUse_ > 0 && slots_[slotsInUse_ - 1].agent.Id().IsNone()) --slotsInUse_;
}

// A velocity request of zero, rather than "no target": DetourCrowd keeps steering an agent
// without a target by its last desired velocity, so it would drift on.
void NavigationService::HaltCrowdAgent(int index) {
  const float zero[3] = {0, 0, 0};
  crowd_->requestMoveVelocity(index, zero);
}

// Snaps the target to the mesh with the agent's own filter and stores the snapped point, which
// Build() asks for again on a new mesh. When no mesh point is near, the earlier destination and
// path stay as they were.
bool NavigationService::SetDestination(NavMeshAgent& agent, Vec3 target) {
  const int index = agent.crowdIndex_;
  if (index < 0 || !crowd_) return false;
  Slot& slot = slots_[index];
  dtPolyRef ref = 0;
  Vec3 point;
  if (!FindNearest(target, *crowd_->getFilter(slot.filter), ref, point)) return false;
  agent.destination_ = point;
  agent.hasDestination_ = true;
  slot.destinationRef = ref;
  // Drops the cached distance, which may have been measured to the old end during this same
  // update.
  slot.remainingUpdate = -1;
  if (TryMovePathEnd(index, ref, point)) return true;
  // The request is only noted here, and a later call overwrites it. IsPathPending is true from now
  // on, so RemainingDistance gives infinity instead of the length of the old path.
  slot.requestPending = true;
  slot.requestRef = ref;
  slot.requestPoint = point;
  return true;
}

// A new target reached from the current path's end by sliding over the ground replaces the
// end in place: no search, nothing pending. A chaser can set its moving target every frame.
bool NavigationService::TryMovePathEnd(int index, dtPolyRef ref, Vec3 point) {
  Slot& slot = slots_[index];
  dtCrowdAgent* crowdAgent = crowd_->getEditableAgent(index);
  if (slot.requestPending || !slot.hasPath ||
      crowdAgent->targetState != DT_CROWDAGENT_TARGET_VALID ||
      crowdAgent->corridor.getLastPoly() != crowdAgent->targetRef) {
    return false;  // no settled path, or one that ends short of its target
  }
  dtPathCorridor& corridor = crowdAgent->corridor;
  corridor.moveTargetPosition(&point.x, query_.get(), crowd_->getFilter(slot.filter));
  // Both must hold: the right polygon, and a horizontal gap of at most 0.05 m, compared as
  // squares. A gap of 0.03 m gives 0.0009 against 0.0025 and passes.
  if (corridor.getLastPoly() != ref ||
      dtVdist2DSqr(corridor.getTarget(), &point.x) > kSlideTolerance * kSlideTolerance) {
    return false;  // blocked on the way: the search that follows replaces the corridor
  }
  // The target has to follow the corridor's end; otherwise the next call would find the last
  // polygon differing from targetRef and treat the path as one that ends short.
  crowdAgent->targetRef = ref;
  dtVcopy(crowdAgent->targetPos, corridor.getTarget());
  // The braking estimate of this frame reads the steering corners: move their end too.
  const int last = crowdAgent->ncorners - 1;
  // With the end still beyond the known corners, the last one is a bend in the path and must stay.
  // No corners gives -1 and skips this.
  if (last >= 0 && (crowdAgent->cornerFlags[last] & DT_STRAIGHTPATH_END)) {
    dtVcopy(&crowdAgent->cornerVerts[last * 3], corridor.getTarget());
  }
  return true;
}

void NavigationService::ResetPath(NavMeshAgent& agent) {
  const int index = agent.crowdIndex_;
  if (index < 0 || !crowd_) return;
  Slot& slot = slots_[index];
  // Once hasPath is false, RemainingDistance returns 0 without reading the cache, so the cache
  // needs no reset. The agent keeps its destination_ and its place in the crowd.
  slot.requestPending = false;
  slot.hasPath = false;
  slot.destinationRef = 0;
  HaltCrowdAgent(index);
}

bool NavigationService::Warp(NavMeshAgent& agent, Vec3 position) {
  const std::string& name = agent.gameObject().name();
  // Also covers the crowd used below: Build() and ClearMesh keep the query and the crowd together,
  // or neither.
  if (!query_) {
    Log::Warning(fmt::format("'{}': cannot warp: there is no navigation mesh.", name));
    return false;
  }
  const int filter = FilterFor(agent.areaMask);
  dtPolyRef ref = 0;
  Vec3 nearest;
  if (!FindNearest(position, *crowd_->getFilter(filter), ref, nearest)) {
    Log::Warning(
        fmt::format("'{}': cannot warp to ({:.2f}, {:.2f}, {:.2f}): agent is not on a "
                    "navigation mesh there.",
                    name, position.x, position.y, position.z));
    return false;
  }
  // Leaving the crowd drops the path and any pending request with the slot. Place then starts
  // afresh from the new position, so the transform has to be set before it runs.
  if (agent.crowdIndex_ >= 0) RemoveFromCrowd(agent.crowdIndex_);
  agent.transform().set_position(nearest + Vec3::up() * agent.baseOffset);
  const bool enabled = std::any_of(registered_.begin(), registered_.end(),
                                   [&](const Ref<NavMeshAgent>& r) { return r == &agent; });
  if (enabled && MeshCoversScene(agent.gameObject().sceneHandle())) return Place(agent);
  return true;
}

bool NavigationService::IsPathPending(const NavMeshAgent& agent) {
  const int index = agent.crowdIndex_;
  if (index < 0 || !crowd_) return false;
  if (slots_[index].requestPending) return true;
  // The crowd's own searches, when it extends a long path or repairs one.
  const unsigned char state = crowd_->getAgent(index)->targetState;
  return state == DT_CROWDAGENT_TARGET_REQUESTING ||
         state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

bool NavigationService::HasPath(const NavMeshAgent& agent) const {
  return agent.crowdIndex_ >= 0 && slots_[agent.crowdIndex_].hasPath;
}

NavMeshPathStatus NavigationService::PathStatus(const NavMeshAgent& agent) {
  if (!HasPath(agent)) return NavMeshPathStatus::PathInvalid;
  const Slot& slot = slots_[agent.crowdIndex_];
  // Compares polygons, not distances: a corridor that stops in another polygon than the
  // destination's is partial, however close it comes.
  return crowd_->getAgent(agent.crowdIndex_)->corridor.getLastPoly() == slot.destinationRef
             ? NavMeshPathStatus::PathComplete
             : NavMeshPathStatus::PathPartial;
}

float NavigationService::RemainingDistance(const NavMeshAgent& agent) {
  if (agent.crowdIndex_ < 0 || !crowd_) return kInfinity;
  // Asked before HasPath, because a new request can be pending while the old path is still
  // followed. Having no path at all gives 0, not infinity.
  if (IsPathPending(agent)) return kInfinity;
  if (!HasPath(agent)) return 0;
  return PathRemaining(agent.crowdIndex_);
}

// Metres along the corridor's corners to its end, cached for one update; infinity when the
// path has more corners than NavMeshAgent::kMaxRemainingCorners.
float NavigationService::PathRemaining(int index) {
  Slot& slot = slots_[index];
  if (slot.remainingUpdate == updates_) return slot.remaining;
  dtCrowdAgent* crowdAgent = crowd_->getEditableAgent(index);
  // The buffers are the ones CalculatePath fills, sized by NavMeshPath::kMaxCorners, so
  // kMaxRemainingCorners must not exceed that. Their contents last only until the next such call.
  const int count = crowdAgent->corridor.findCorners(
      cornerPoints_.data(), cornerFlags_.data(), cornerPolygons_.data(),
      NavMeshAgent::kMaxRemainingCorners, query_.get(), crowd_->getFilter(slot.filter));
  float distance = 0;
  if (count > 0 && !(cornerFlags_[count - 1] & DT_STRAIGHTPATH_END)) {
    distance = kInfinity;
  } else {
    // Sums the legs from the agent's simulated position: from (0,0,0) by (3,0,0) to (3,0,4) is 3 +
    // 4 = 7. No corners leaves 0.
    const float* from = crowdAgent->npos;
    for (int i = 0; i < count; ++i) {
      distance += dtVdist(from, &cornerPoints_[i * 3]);
      from = &cornerPoints_[i * 3];
    }
  }
  slot.remaining = distance;
  slot.remainingUpdate = updates_;
  return distance;
}

Vec3 NavigationService::Velocity(const NavMeshAgent& agent) {
  if (agent.crowdIndex_ < 0 || !crowd_) return Vec3::zero();
  return ToVec3(crowd_->getAgent(agent.crowdIndex_)->vel);
}

Vec3 NavigationService::SimulatedPosition(const NavMeshAgent& agent) {
  // The transform already includes baseOffset, so it is added only to the crowd's position.
  if (agent.crowdIndex_ < 0 || !crowd_) return agent.transform().position();
  return ToVec3(crowd_->getAgent(agent.crowdIndex_)->npos) + Vec3::up() * agent.baseOffset;
}

void NavigationService::MoveSimulation(NavMeshAgent& agent, Vec3 objectPosition) {
  if (agent.crowdIndex_ < 0 || !crowd_) return;
  FollowObject(agent.crowdIndex_, agent, objectPosition);
}

}  // namespace dz
