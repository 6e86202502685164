/*
 * Turns a box or mesh from an object's local space into world-space input for the navigation mesh
 * build. AppendTo checks the fields with Validate, takes the transformed points from WorldCorners
 * and branches by kind: an obstacle becomes a hull outline with a height range, walkable ground
 * becomes triangles. Both refusals come before the first write to the geometry, so a false result
 * leaves it untouched. Box faces and mesh indices address the points by position, so WorldCorners
 * must keep their order.
 */
#include "platform/navigation/nav_mesh_source.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/foundation/log.h"
#include "platform/navigation/nav_mesh_settings.h"

namespace dz {

DZ_REGISTER_COMPONENT(NavMeshSource);

void NavMeshSource::Fields(FieldList<NavMeshSource>& f) {
  f("kind", &NavMeshSource::kind)("shape", &NavMeshSource::shape)("center", &NavMeshSource::center)(
      "size", &NavMeshSource::size)("vertices", &NavMeshSource::vertices)(
      "indices", &NavMeshSource::indices)("area", &NavMeshSource::area);
}

namespace {

// The outline of points seen from above: their convex hull in x/z, counter-clockwise,
// without repeated or collinear points (Andrew's monotone chain).
std::vector<Vec3> HullFromAbove(std::vector<Vec3> points) {
  std::sort(points.begin(), points.end(),
            [](Vec3 a, Vec3 b) { return a.x < b.x || (a.x == b.x && a.z < b.z); });
  // Positive when o, a, b turn from +x towards +z: (0,0), (1,0), (1,1) give 1. Zero means
  // collinear or repeated, and the <= 0 tests drop those points too.
  auto turn = [](Vec3 o, Vec3 a, Vec3 b) {
    return (a.x - o.x) * (b.z - o.z) - (a.z - o.z) * (b.x - o.x);
  };
  std::vector<Vec3> hull(points.size() * 2);
  size_t k = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    while (k >= 2 && turn(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
    hull[k++] = points[i];
  }
  // Walks back for the other side of the hull; `lower` keeps it from removing the first chain. The
  // list must not be empty, as size() - 1 would wrap round; AppendTo returns before that.
  for (size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
    while (k >= lower && turn(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
    hull[k++] = points[i];
  }
  // The walk ends on its starting point again, so that copy goes: a square leaves k at 5 and keeps
  // 4 points.
  hull.resize(k > 1 ? k - 1 : k);
  return hull;
}

// Corner i of a unit box has x, y, z from bits 0, 1, 2. Each face lists its corners in
// order around it, with the face's outward direction in local space.
struct BoxFace {
  std::array<int, 4> corners;
  Vec3 outward;
};
constexpr std::array<BoxFace, 6> kBoxFaces{{
    {{0, 2, 6, 4}, {-1, 0, 0}},
    {{1, 5, 7, 3}, {1, 0, 0}},
    {{0, 4, 5, 1}, {0, -1, 0}},
    {{2, 3, 7, 6}, {0, 1, 0}},
    {{0, 1, 3, 2}, {0, 0, -1}},
    {{4, 6, 7, 5}, {0, 0, 1}},
}};

}  // namespace

bool NavMeshSource::Validate() const {
  auto fail = [this](std::string_view why) {
    Log::Error(fmt::format("NavMeshSource on '{}' is skipped: {}.", gameObject().name(), why));
    return false;
  };
  if (kind == NavMeshSourceKind::Walkable && (area < 0 || area >= kNavAreaCount)) {
    return fail(fmt::format("area {} is outside 0..{}", area, kNavAreaCount - 1));
  }
  if (shape == NavMeshSourceShape::Box) {
    // A negative size would turn the corners inside out while the outward directions in AppendTo
    // stayed put. Zero passes: a flat box still has its top face.
    if (size.x < 0 || size.y < 0 || size.z < 0) return fail("a box size is negative");
    return true;
  }
  if (indices.size() % 3 != 0) return fail("the index count is not a multiple of 3");
  for (int index : indices) {
    if (index < 0 || index >= static_cast<int>(vertices.size())) {
      return fail(fmt::format("index {} is outside the {} vertices", index, vertices.size()));
    }
  }
  return true;
}

void NavMeshSource::WorldCorners(std::vector<Vec3>& out) const {
  const Mat4 toWorld = transform().localToWorldMatrix();
  if (shape == NavMeshSourceShape::Box) {
    for (int i = 0; i < 8; ++i) {
      Vec3 local{(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f};
      // Corner 2 of a box with size (120, 1, 80) and center (0, -0.5, 0) is (-60, 0, -40) before
      // the transform.
      out.push_back(toWorld.MultiplyPoint3x4(center + Scale(local, size)));
    }
  } else {
    for (Vec3 v : vertices) out.push_back(toWorld.MultiplyPoint3x4(v));
  }
}

bool NavMeshSource::AppendTo(NavMeshGeometry& geometry) const {
  if (!Validate()) return false;
  std::vector<Vec3> corners;
  WorldCorners(corners);
  if (corners.empty()) return true;
  for (Vec3 c : corners) {
    if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.z)) {
      Log::Error(fmt::format("NavMeshSource on '{}' is skipped: a corner is not a finite number.",
                             gameObject().name()));
      return false;
    }
  }

  if (kind == NavMeshSourceKind::Obstacle) {
    NavMeshObstacle obstacle;
    obstacle.bottom = obstacle.top = corners.front().y;
    for (Vec3 c : corners) {
      obstacle.bottom = std::min(obstacle.bottom, c.y);
      obstacle.top = std::max(obstacle.top, c.y);
    }
    obstacle.outline = HullFromAbove(corners);
    // A shape without area from above, such as an upright flat sheet, has fewer than three hull
    // points and is left out without an error.
    if (obstacle.outline.size() >= 3) geometry.obstacles.push_back(std::move(obstacle));
    return true;
  }

  const Mat4 toWorld = transform().localToWorldMatrix();
  if (shape == NavMeshSourceShape::Box) {
    for (const BoxFace& face : kBoxFaces) {
      // For the top face 2, 3, 7, 6 of an untransformed box the cross product points down, against
      // the outward direction, so b and d trade places and the face runs 2, 6, 7, 3.
      Vec3 a = corners[face.corners[0]], b = corners[face.corners[1]];
      Vec3 c = corners[face.corners[2]], d = corners[face.corners[3]];
      // Wind each face so that it faces away from the box, whatever the transform does
      // (a mirroring scale reverses the listed order).
      if (Dot(Cross(b - a, c - a), toWorld.MultiplyVector(face.outward)) < 0) std::swap(b, d);
      geometry.AddTriangle(a, b, c, area);
      geometry.AddTriangle(a, c, d, area);
    }
    return true;
  }

  // A mirroring transform turns clockwise into counter-clockwise: swap two corners back.
  const Vec3 x = toWorld.MultiplyVector(Vec3::right()), y = toWorld.MultiplyVector(Vec3::up());
  const Vec3 z = toWorld.MultiplyVector(Vec3::forward());
  const bool mirrored = Dot(Cross(x, y), z) < 0;
  // Indices count from 0 within the source, so they are shifted past the vertices already there:
  // with 24 present, index 2 becomes 26.
  const int first = static_cast<int>(geometry.vertices.size());
  geometry.vertices.insert(geometry.vertices.end(), corners.begin(), corners.end());
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    const int a = first + indices[i];
    const int b = first + indices[mirrored ? i + 2 : i + 1];
    const int c = first + indices[mirrored ? i + 1 : i + 2];
    geometry.triangles.insert(geometry.triangles.end(), {a, b, c});
    geometry.triangleAreas.push_back(static_cast<unsigned char>(area));
  }
  return true;
}

}  // namespace dz
