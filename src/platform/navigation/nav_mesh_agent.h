// NavMeshAgent: moves its object over the navigation mesh toward a destination, avoiding
// other agents. The navigation service steers every agent once a frame, after Update (see
// the frame order in engine.h), and then writes the object's position and rotation.
//
// An enabled agent joins the mesh at the point nearest to its object (within 1 m sideways
// and 2 m up or down); when the mesh is not built yet it joins at the next build. An agent
// too far from the mesh logs "agent is not on a navigation mesh" and stays off it until a
// Warp. Disabling the agent takes it off the mesh and drops its path.
//
// Moving the object's transform while the agent is on the mesh (a knockback, a teleport)
// moves the agent with it: along the ground for short moves, keeping the path; to the
// nearest mesh point otherwise, asking for the path again.
#pragma once

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/content/json_enum.h"
#include "platform/foundation/math.h"
#include "platform/navigation/nav_mesh.h"

namespace dz {

class NavigationService;

// How hard an agent looks for a way around the agents ahead: more samples of possible
// velocities cost more time per agent and frame.
enum class ObstacleAvoidance { None, Low, Medium, Good, High };
DZ_JSON_ENUM(ObstacleAvoidance, {{ObstacleAvoidance::None, "None"},
                                 {ObstacleAvoidance::Low, "Low"},
                                 {ObstacleAvoidance::Medium, "Medium"},
                                 {ObstacleAvoidance::Good, "Good"},
                                 {ObstacleAvoidance::High, "High"}})

class NavMeshAgent final : public Component {
 public:
  // Settings, read every navigation update.
  float speed = 3.5f;           // m/s, the top walking speed [Limit: >= 0]
  float angularSpeed = 120.0f;  // degrees/s the object turns toward its motion
  float acceleration = 8.0f;    // m/s², for starting and braking [Limit: >= 0]
  float stoppingDistance = 0;   // m: the agent stops this far (along the path) from the end
  // On: slows down to arrive at rest at the stopping distance. Off: keeps its speed and
  // brakes once there, overshooting by speed² / (2 · acceleration). Either way the crowd
  // eases the last two radii of a path, so with no stopping distance the last metre takes
  // about a second.
  bool autoBraking = true;
  float radius = 0.5f;   // m, for avoiding other agents [Limit: > 0]
  float height = 2.0f;   // m [Limit: > 0]
  float baseOffset = 0;  // m from the mesh surface up to the object's position
  ObstacleAvoidance obstacleAvoidance = ObstacleAvoidance::High;
  int areaMask = NavMesh::kAllAreas;  // the areas its paths may cross
  bool updatePosition = true;         // the service writes the object's position
  bool updateRotation = true;         // the service turns the object toward its motion
  // Stopped: brakes to rest and stays, keeping its path; clearing it walks on.
  bool isStopped = false;

  static void Fields(FieldList<NavMeshAgent>& f);

  // On the mesh: enabled, and placed on the mesh (see above).
  bool isOnNavMesh() const;
  // Asks for a path to the mesh point nearest to target (within 1 m sideways, 2 m up or
  // down). False when the agent is off the mesh (logged) or the target is not near the
  // mesh. The path is searched in the next navigation update; until then pathPending is
  // true and the agent follows its old path. A target that is reached from the current
  // path's end by sliding along the ground (a target that moves a little, set again every
  // frame) moves the path's end at once and is not pending.
  bool SetDestination(Vec3 target);
  // The target of the last successful SetDestination, on the mesh; the object's position
  // when there was none.
  Vec3 destination() const;
  // Drops the path: the agent brakes to rest. hasPath and pathPending turn false.
  void ResetPath();
  // Moves the agent to the mesh point nearest to position (within 1 m sideways, 2 m up or
  // down) and drops its path. On a disabled agent it moves the object there, so the agent
  // joins at that point when enabled. False (logged) when no mesh is near.
  bool Warp(Vec3 position);

  // A path is being searched (from SetDestination until the next navigation update).
  bool pathPending() const;
  // The agent has a path (complete or partial), also after it arrived at its end.
  bool hasPath() const;
  // Complete or partial for the current path; PathInvalid without one.
  NavMeshPathStatus pathStatus() const;
  // Metres along the path to its end. Infinity while unknown: off the mesh, while the path
  // is pending, or for a path of more corners than kMaxRemainingCorners. 0 without a path.
  float remainingDistance() const;
  // m/s, zero off the mesh.
  Vec3 velocity() const;
  // The simulated position (on the mesh, plus baseOffset): the object's position unless
  // updatePosition is off. Setting it slides the simulated position along the ground.
  Vec3 nextPosition() const;
  void set_nextPosition(Vec3 position);

  static constexpr int kMaxRemainingCorners = 64;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class NavigationService;
  NavigationService* service_ = nullptr;  // set while enabled; the service outlives agents
  int crowdIndex_ = -1;                   // its place in the crowd; -1 off the mesh
  Vec3 destination_;
  bool hasDestination_ = false;
};

}  // namespace dz
