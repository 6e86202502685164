// NavMeshSource: marks a level object's shape as walkable ground or as an obstacle for the
// navigation mesh. The shape is a box (center, size) or a triangle mesh (vertices, indices),
// in the object's local space; the build reads it through the object's transform at the
// moment NavMesh::Build() runs, so moving a source afterwards changes nothing until the
// next build. Only sources that are active and enabled at that moment count.
//
//   { "type": "NavMeshSource", "kind": "Walkable", "shape": "Box", "size": [120, 1, 80],
//     "center": [0, -0.5, 0] }
//   { "type": "NavMeshSource", "kind": "Obstacle", "size": [4, 3, 4] }
//
// Walkable: every up-facing triangle no steeper than the slope limit is ground of the
// source's area. Obstacle: the shape's outline seen from above (its convex hull) is cut out
// of the ground wherever an agent standing there would reach into it, plus the agent radius
// around it.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/content/json_enum.h"
#include "platform/foundation/math.h"
#include "platform/navigation/nav_mesh_geometry.h"

namespace dz {

enum class NavMeshSourceKind { Walkable, Obstacle };
enum class NavMeshSourceShape { Box, Mesh };

DZ_JSON_ENUM(NavMeshSourceKind,
             {{NavMeshSourceKind::Walkable, "Walkable"}, {NavMeshSourceKind::Obstacle, "Obstacle"}})
DZ_JSON_ENUM(NavMeshSourceShape,
             {{NavMeshSourceShape::Box, "Box"}, {NavMeshSourceShape::Mesh, "Mesh"}})

class NavMeshSource final : public Component {
 public:
  NavMeshSourceKind kind = NavMeshSourceKind::Walkable;
  NavMeshSourceShape shape = NavMeshSourceShape::Box;
  Vec3 center{0, 0, 0};  // box centre, local units
  Vec3 size{1, 1, 1};    // box edge lengths, local units [Limit: >= 0]
  // Mesh shape: local vertices and three indices per triangle, clockwise seen from the side
  // a triangle faces. [Limit: indices within vertices, a multiple of 3]
  std::vector<Vec3> vertices;
  std::vector<int> indices;
  int area = 0;  // walkable area [Limit: 0..kNavAreaCount-1]; ignored for obstacles

  static void Fields(FieldList<NavMeshSource>& f);

  // Appends the shape in world space. A faulty shape (index out of range, a count that is
  // not a multiple of 3, negative size, area out of range) adds nothing, logs one line
  // naming the object and returns false.
  bool AppendTo(NavMeshGeometry& geometry) const;

 private:
  bool Validate() const;
  void WorldCorners(std::vector<Vec3>& out) const;
};

}  // namespace dz
