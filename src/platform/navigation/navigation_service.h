// NavigationService: the engine's navigation mesh and the crowd of agents walking on it.
// One per engine (Engine::Service<NavigationService>()), made on first use; NavMesh and
// NavMeshAgent reach it through the engine. It takes part in the frame after Update: one
// navigation update steers every agent (DetourCrowd) and writes their objects' positions
// and rotations, before LateUpdate. The header exposes no Recast or Detour header.
//
// Sections: the mesh (Build, BuildOnSceneLoad) · queries · agents (entry points for
// NavMeshAgent) · the navigation update.
//
// The mesh is built for the scene that is active when Build runs. An agent enabled in
// another scene (one that has just been loaded and not built yet) waits for the next build
// instead of joining a stale mesh; agents kept through scene changes join any mesh.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/navigation/detour_handles.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/navigation/nav_mesh_builder.h"
#include "platform/navigation/nav_mesh_settings.h"
#include "platform/core/ref.h"

namespace dz {

class NavMeshAgent;

// The cost of the last navigation update, for profiling and the benchmarks.
struct NavigationFrameStats {
  int agents = 0;           // agents on the mesh
  int pathSearches = 0;     // destinations searched in this update
  double crowdSeconds = 0;  // inside DetourCrowd's own update
  double totalSeconds = 0;  // the whole update, crowd included
};

class NavigationService final : public EngineService, public EngineSystem {
 public:
  static constexpr int kMaxAgents = 1024;       // crowd capacity; more agents stay off the mesh
  static constexpr int kMaxPathPolygons = 256;  // a longer path is walked in pieces
  static constexpr int kQueryNodes = 4096;      // search nodes of one path query
  // Agents up to this radius are placed and sorted into neighbourhoods as intended.
  static constexpr float kCrowdMaxAgentRadius = 1.0f;

  explicit NavigationService(Engine& engine);
  ~NavigationService() override;
  NavigationService(const NavigationService&) = delete;
  NavigationService& operator=(const NavigationService&) = delete;

  // --- The mesh ---
  // See NavMesh::Build. Agents leave the old mesh and join the new one where they stand;
  // those that were walking ask for their destination again.
  bool Build();
  bool IsBuilt() const { return mesh_ != nullptr; }
  // On: every scene load (SceneManager::sceneLoaded) builds the mesh, after the scene's
  // objects have woken.
  void BuildOnSceneLoad(bool on);
  const NavMeshBuildSettings& buildSettings() const { return settings_; }
  const NavMeshBuildReport& lastBuild() const { return report_; }

  // --- Queries (see NavMesh) ---
  bool SamplePosition(Vec3 source, NavMeshHit& hit, float maxDistance, int areaMask);
  bool CalculatePath(Vec3 from, Vec3 to, int areaMask, NavMeshPath& path);

  // --- The navigation update ---
  int AgentsOnMesh() const { return onMesh_; }
  const NavigationFrameStats& lastFrame() const { return stats_; }
  void AfterUpdate() override;  // Step(the frame's scaled time)
  // One navigation update of deltaSeconds: follows objects that game code moved, searches
  // the requested paths, sets each agent's speed for stopping and braking, runs the crowd,
  // then writes positions and rotations.
  void Step(float deltaSeconds);

 private:
  friend class NavMeshAgent;

  // The service's view of one crowd agent, by crowd index.
  struct Slot {
    Ref<NavMeshAgent> agent;
    Vec3 writtenPosition;        // the object's position as the service last left it
    bool wrotePosition = false;  // the service wrote it in the last update
    bool hasPath = false;
    bool requestPending = false;  // a destination waits for the next update's search
    NavPolyRef requestRef = 0;
    Vec3 requestPoint;
    NavPolyRef destinationRef = 0;  // where the path should end; the path is complete there
    int filter = 0;                // the crowd's filter for the agent's area mask
    int64_t remainingUpdate = -1;  // remainingDistance is cached for this update
    float remaining = 0;
  };

  // Agent entry points (NavMeshAgent forwards to these).
  void Register(NavMeshAgent& agent);
  void Unregister(NavMeshAgent& agent);
  bool SetDestination(NavMeshAgent& agent, Vec3 target);
  void ResetPath(NavMeshAgent& agent);
  bool Warp(NavMeshAgent& agent, Vec3 position);
  bool IsPathPending(const NavMeshAgent& agent);
  bool HasPath(const NavMeshAgent& agent) const;
  NavMeshPathStatus PathStatus(const NavMeshAgent& agent);
  float RemainingDistance(const NavMeshAgent& agent);
  Vec3 Velocity(const NavMeshAgent& agent);
  Vec3 SimulatedPosition(const NavMeshAgent& agent);
  void MoveSimulation(NavMeshAgent& agent, Vec3 objectPosition);

  // Placement.
  bool MeshCoversScene(int sceneHandle) const;
  bool Place(NavMeshAgent& agent);
  void RemoveFromCrowd(int index);
  void ClearMesh();
  bool MakeCrowd();
  int FilterFor(int areaMask);
  bool FindNearest(Vec3 point, const dtQueryFilter& filter, NavPolyRef& ref, Vec3& nearest);

  // Update phases.
  void FollowObject(int index, NavMeshAgent& agent, Vec3 objectPosition);
  void SearchPath(int index);
  bool TryMovePathEnd(int index, NavPolyRef ref, Vec3 point);
  float SpeedLimit(int index, const NavMeshAgent& agent);
  void WriteBack(int index, NavMeshAgent& agent, float deltaSeconds);
  void WarnAboutWaitingAgents();
  void HaltCrowdAgent(int index);
  float PathRemaining(int index);

  Engine& engine_;
  const NavMeshBuildSettings settings_{};  // the named build sizes, fixed for the game
  NavMeshBuildReport report_;
  DetourPtr<dtNavMesh> mesh_;
  // What mesh_ was built from: a scene that brings back the same walkable geometry (the
  // gameplay scene loaded again) keeps the mesh instead of building it again.
  NavMeshGeometry builtFrom_;
  NavMeshBuildReport built_;
  DetourPtr<dtNavMeshQuery> query_;
  DetourPtr<dtCrowd> crowd_;
  int builtForScene_ = 0;
  bool buildOnSceneLoad_ = false;
  Event<const Scene&>::Token sceneLoadToken_;

  std::vector<Ref<NavMeshAgent>> registered_;  // enabled agents, in the order enabled
  std::vector<Slot> slots_;                    // kMaxAgents, by crowd index
  std::array<int, kNavQueryFilterTypes> filterMasks_{};
  int filterCount_ = 0;
  bool warnedFilters_ = false;
  bool warnedWaiting_ = false;
  int onMesh_ = 0;  // agents in the crowd
  // One past the highest crowd index in use: the update walks the slots up to here, not
  // the whole capacity (the crowd hands out the lowest free index).
  int slotsInUse_ = 0;
  int64_t updates_ = 0;
  NavigationFrameStats stats_;

  // Query buffers, sized once.
  std::vector<NavPolyRef> pathPolygons_;
  std::vector<float> cornerPoints_;
  std::vector<unsigned char> cornerFlags_;
  std::vector<NavPolyRef> cornerPolygons_;
};

}  // namespace dz
