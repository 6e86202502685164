// The build of a navigation mesh from world-space geometry: Recast voxelises the walkable
// triangles, cuts the obstacles out, shrinks the ground by the agent radius and traces
// convex polygons, which become one Detour mesh tile. Deterministic: the same geometry in
// the same order gives the same mesh.
#pragma once

#include <string>

#include "platform/navigation/detour_handles.h"
#include "platform/navigation/nav_mesh_geometry.h"
#include "platform/navigation/nav_mesh_settings.h"

namespace dz {

// What the last build did; filled by every build, failed or not.
struct NavMeshBuildReport {
  int sources = 0;     // active sources read (walkable and obstacle)
  int triangles = 0;   // walkable triangles rasterised
  int obstacles = 0;   // obstacle outlines cut out
  int gridWidth = 0;   // cells along x
  int gridDepth = 0;   // cells along z
  int polygons = 0;    // polygons of the finished mesh
  double seconds = 0;  // wall-clock time of the build
  bool succeeded = false;
};

// A finished mesh, or nullptr with `error` saying why (no ground, too large, too many
// vertices for one tile). Fills the grid and polygon counts of `report`.
DetourPtr<dtNavMesh> BuildDetourNavMesh(const NavMeshGeometry& geometry,
                                        const NavMeshBuildSettings& settings,
                                        NavMeshBuildReport& report, std::string& error);

}  // namespace dz
