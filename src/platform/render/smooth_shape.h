// Smooth shapes described by a few parameters, and their tessellation with smooth normals.
// Content writes a shape as
//   {"kind": "RoundedBox", "size": [0.8, 1.0, 0.6], "round": 0.4}
// and the renderer tessellates each distinct description once and keeps the mesh (the
// description is its cache key). Every shape is centred on its origin and fills `size`
// (metres) on each axis:
//   RoundedBox  a box whose edges round off; round 0 is sharp, 1 an ellipsoid
//   Sphere      an ellipsoid
//   Capsule     round ends on y, elliptic across when x and z differ
//   Torus       a ring in the xz plane; `round` is the tube's share of the half width
//   Cone        a frustum on y whose top is `taper` times the bottom; round softens its rims
//   Extrusion   a star of `points` points (inner radius `taper` of the outer) on y, bevelled
//               by `round`; taper 1 is a polygon
//   Panel       a flat bevelled plate facing +Z, its corners rounded by `round`
// Normals are smooth across the surface and hard where faces meet at more than a crease
// angle (a cone's rim, a panel's face), so that lighting shows the shape.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/content/json_enum.h"
#include "platform/core/fields.h"
#include "platform/foundation/math.h"

namespace dz {

enum class SmoothShapeKind { RoundedBox, Sphere, Capsule, Torus, Cone, Extrusion, Panel };
DZ_JSON_ENUM(SmoothShapeKind, {{SmoothShapeKind::RoundedBox, "RoundedBox"},
                               {SmoothShapeKind::Sphere, "Sphere"},
                               {SmoothShapeKind::Capsule, "Capsule"},
                               {SmoothShapeKind::Torus, "Torus"},
                               {SmoothShapeKind::Cone, "Cone"},
                               {SmoothShapeKind::Extrusion, "Extrusion"},
                               {SmoothShapeKind::Panel, "Panel"}})

struct SmoothShape {
  SmoothShapeKind kind = SmoothShapeKind::Sphere;
  Vec3 size{1, 1, 1};
  float round = 0.3f;  // 0..1, as the kind reads it (see above)
  float taper = 1;     // Cone: top / bottom radius; Extrusion: inner / outer radius
  int points = 5;      // Extrusion: the star's points (3 and up)

  static void Fields(FieldList<SmoothShape>& f) {
    f("kind", &SmoothShape::kind)("size", &SmoothShape::size)("round", &SmoothShape::round)(
        "taper", &SmoothShape::taper)("points", &SmoothShape::points);
  }
  friend bool operator==(const SmoothShape&, const SmoothShape&) = default;
};

struct SmoothShapeHash {
  size_t operator()(const SmoothShape& s) const;
};

struct SmoothMesh {
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;      // unit, one per position
  std::vector<uint32_t> indices;  // triangles, counter-clockwise seen from outside
};

// The shape's mesh; out-of-range parameters are clamped (a size at least a centimetre,
// round and taper to 0..1, 3 to 16 points), so every description gives a closed mesh.
// `detail` (0..1] scales how finely curves are cut: a coarser mesh of the same shape, for
// one seen from afar or drawn into the shadow map.
SmoothMesh TessellateSmoothShape(const SmoothShape& shape, float detail = 1);

}  // namespace dz
