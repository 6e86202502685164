// NavMesh: the navigation mesh as game code asks it, on the current engine's navigation
// service. Build() makes one mesh from every active NavMeshSource of the loaded scene; the
// queries answer on that mesh and fail (false, invalid path) while there is none.
//
//   NavMeshHit hit;
//   if (NavMesh::SamplePosition(point, hit, 2.0f)) agent.Warp(hit.position);
//   if (NavMesh::CalculatePath(from, to, NavMesh::kAllAreas, path) &&
//       path.status == NavMeshPathStatus::PathComplete) { ... }
#pragma once

#include <limits>
#include <span>
#include <vector>

#include "platform/foundation/math.h"

namespace dz {

enum class NavMeshPathStatus {
  PathComplete,  // reaches the target
  PathPartial,   // ends at the reachable point nearest to the target
  PathInvalid,   // no path: an end is off the mesh, or there is no mesh
};

// The answer of SamplePosition.
struct NavMeshHit {
  Vec3 position;                                            // the nearest point on the mesh
  float distance = std::numeric_limits<float>::infinity();  // from the sampled point, m
  int mask = 0;                                             // area bit of the polygon found
  bool hit = false;
};

// A path: its status and its corners, from the start point to the end point. Reusable: it
// keeps room for kMaxCorners corners, so computing into it again does not allocate.
class NavMeshPath {
 public:
  static constexpr int kMaxCorners = 256;

  NavMeshPath() { corners_.reserve(kMaxCorners); }

  NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
  const std::vector<Vec3>& corners() const { return corners_; }
  // Copies up to out.size() corners; returns how many were written.
  int GetCornersNonAlloc(std::span<Vec3> out) const;
  void ClearCorners() { corners_.clear(); }

 private:
  friend class NavigationService;
  std::vector<Vec3> corners_;
};

class NavMesh {
 public:
  static constexpr int kAllAreas = -1;  // every area bit set

  // Builds the mesh from every active and enabled NavMeshSource in the loaded scene(s),
  // replacing the previous one. False (one log line) when there is nothing to walk on or
  // the build fails; then there is no mesh until the next successful build.
  static bool Build();
  static bool IsBuilt();

  // The point of the mesh nearest to source within maxDistance (a sphere), on a polygon
  // whose area is in areaMask. False, with hit.hit false, when there is none.
  static bool SamplePosition(Vec3 source, NavMeshHit& hit, float maxDistance,
                             int areaMask = kAllAreas);
  // A path from the mesh under `from` to the mesh under `to`, over areas in areaMask. True
  // for a complete or a partial path (when `to` cannot be reached, the path ends at the
  // nearest reachable point); false, with status PathInvalid and no corners, when either
  // point is not on the mesh (within 1 m sideways and 2 m up or down) or there is no mesh.
  static bool CalculatePath(Vec3 from, Vec3 to, int areaMask, NavMeshPath& path);
};

}  // namespace dz
