// Constants and helpers shared by the navigation service's sources (navigation_service.cpp:
// mesh and queries; navigation_agents.cpp: agent entry points; navigation_update.cpp: the
// navigation update). Internal to the navigation folder.
#pragma once

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "platform/navigation/detour_handles.h"
#include "platform/navigation/nav_mesh_agent.h"

namespace dz::navigation_internal {

using Clock = std::chrono::steady_clock;

// Where a point counts as "on the mesh": the mesh within 1 m sideways and 2 m up or down
// (an object's position may sit at its feet or at its middle).
inline constexpr float kPointHalfExtents[3] = {1.0f, 2.0f, 1.0f};
// Crowd agent parameters, in agent radii: how far it looks for neighbours and walls, how
// far ahead it straightens its path.
inline constexpr float kCollisionQueryRadii = 12.0f;
inline constexpr float kPathOptimizationRadii = 30.0f;
inline constexpr float kSeparationWeight = 2.0f;
// An agent this close beyond its stopping distance has arrived (m).
inline constexpr float kArrivalTolerance = 0.01f;
// A moved object whose agent slides along the ground to within this of it keeps its path;
// farther off, the agent is put down at the nearest mesh point (m). Also how close a moved
// path end must come to a new destination to count as reaching it.
inline constexpr float kSlideTolerance = 0.05f;
// Slower than this, an agent keeps its facing (m/s).
inline constexpr float kMinTurnSpeed = 0.1f;

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Polygon flags carry an area as one bit: an area mask is the filter's include flags.
inline unsigned short IncludeFlags(int areaMask) {
  return static_cast<unsigned short>(areaMask & 0xffff);
}

inline dtQueryFilter FilterOfMask(int areaMask) {
  dtQueryFilter filter;
  filter.setIncludeFlags(IncludeFlags(areaMask));
  filter.setExcludeFlags(0);
  return filter;
}

inline Vec3 ToVec3(const float* p) { return {p[0], p[1], p[2]}; }

// Detour turns coordinates into integers: NaN or infinity must not reach it.
inline bool IsFinite(Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

inline double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The crowd's parameters for an agent this frame; maxSpeed is its speed limit.
inline dtCrowdAgentParams CrowdParams(const NavMeshAgent& agent, int filter, float maxSpeed) {
  dtCrowdAgentParams p{};
  p.radius = std::max(agent.radius, 0.01f);
  p.height = std::max(agent.height, 0.01f);
  p.maxAcceleration = std::max(agent.acceleration, 0.0f);
  p.maxSpeed = std::max(maxSpeed, 0.0f);
  p.collisionQueryRange = p.radius * kCollisionQueryRadii;
  p.pathOptimizationRange = p.radius * kPathOptimizationRadii;
  p.separationWeight = kSeparationWeight;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_SEPARATION | DT_CROWD_OPTIMIZE_VIS |
                  DT_CROWD_OPTIMIZE_TOPO;
  if (agent.obstacleAvoidance != ObstacleAvoidance::None) {
    p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    // The crowd's avoidance settings 0..3 are the levels Low..High.
    p.obstacleAvoidanceType =
        static_cast<unsigned char>(static_cast<int>(agent.obstacleAvoidance) - 1);
  }
  p.queryFilterType = static_cast<unsigned char>(filter);
  return p;
}

}  // namespace dz::navigation_internal
