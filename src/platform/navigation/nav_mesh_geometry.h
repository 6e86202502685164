// The input of a navigation mesh build, in world space: the triangles of the walkable
// sources (each tagged with its walkable area) and the footprints of the obstacles. The
// sources append to it (NavMeshSource::AppendTo); the builder reads it.
#pragma once

#include <vector>

#include "platform/foundation/math.h"

namespace dz {

struct NavMeshObstacle {
  // The convex outline of the obstacle seen from above (y ignored), in order around it.
  std::vector<Vec3> outline;
  float bottom = 0;  // m, lowest point of the obstacle
  float top = 0;     // m, highest point
  friend bool operator==(const NavMeshObstacle&, const NavMeshObstacle&) = default;
};

struct NavMeshGeometry {
  std::vector<Vec3> vertices;
  // Three vertex indices per triangle. A triangle faces up when its corners run clockwise
  // seen from above (the engine's front-face rule); only up-facing, gentle triangles are
  // walkable.
  std::vector<int> triangles;
  std::vector<unsigned char> triangleAreas;  // walkable area 0..15 of each triangle
  std::vector<NavMeshObstacle> obstacles;

  void AddTriangle(Vec3 a, Vec3 b, Vec3 c, int area) {
    const int first = static_cast<int>(vertices.size());
    vertices.push_back(a);
    vertices.push_back(b);
    vertices.push_back(c);
    triangles.insert(triangles.end(), {first, first + 1, first + 2});
    triangleAreas.push_back(static_cast<unsigned char>(area));
  }
  int TriangleCount() const { return static_cast<int>(triangleAreas.size()); }
  friend bool operator==(const NavMeshGeometry&, const NavMeshGeometry&) = default;
};

}  // namespace dz
