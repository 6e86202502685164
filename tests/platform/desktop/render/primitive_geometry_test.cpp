#include "platform/desktop/render/primitive_geometry.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>

namespace dz::desktop {
namespace {

struct ShapeCase {
  PrimitiveShape shape;
  std::set<int> parts;
  bool closed;  // every face looks away from the centre
};

// The plane is the open one: it encloses nothing, so the test against the centre does not apply to
// it.
const ShapeCase kShapes[] = {
    {PrimitiveShape::Box, {0, 1, 2, 3}, true},     {PrimitiveShape::Sphere, {0, 1, 2, 3}, true},
    {PrimitiveShape::Capsule, {0, 1, 2, 3}, true}, {PrimitiveShape::Cylinder, {0, 1, 2, 3}, true},
    {PrimitiveShape::Plane, {0, 1}, false},
};

// Checks a build's vertices and triangles: unit sized, wound outward (facing away from the
// centre when `closed`), each triangle within one part. The parts it has.
std::set<int> CheckedParts(const PrimitiveGeometry& g, PrimitiveShape shape, bool closed) {
  std::set<int> parts;
  EXPECT_FALSE(g.indices.empty());
  EXPECT_EQ(g.indices.size() % 3, 0u);
  // Small enough that hundreds of them draw cheaply on a software renderer.
  EXPECT_LT(g.vertices.size(), 3000u);

  for (const PrimitiveVertex& v : g.vertices) {
    for (float axis : {v.position.x, v.position.y, v.position.z}) {
      EXPECT_LE(std::fabs(axis), 0.5f + 1e-5f);
    }
    EXPECT_NEAR(Magnitude(v.normal), 1, 1e-4f);
    EXPECT_NEAR(Magnitude(v.outlineNormal), 1, 1e-4f);
    EXPECT_LE(std::fabs(v.stretch), 1);
    if (shape != PrimitiveShape::Capsule) {
      EXPECT_EQ(v.stretch, 0);
    }
  }

  for (size_t i = 0; i + 2 < g.indices.size(); i += 3) {
    if (g.indices[i + 2] >= g.vertices.size()) {
      ADD_FAILURE() << "triangle " << i / 3 << " indexes past the vertices";
      break;
    }
    const PrimitiveVertex& a = g.vertices[g.indices[i]];
    const PrimitiveVertex& b = g.vertices[g.indices[i + 1]];
    const PrimitiveVertex& v = g.vertices[g.indices[i + 2]];
    EXPECT_TRUE(a.part == b.part && b.part == v.part) << "a triangle spans two parts";
    parts.insert(static_cast<int>(a.part));
    const Vec3 pa = ReferencePosition(a);
    const Vec3 cross = Cross(ReferencePosition(b) - pa, ReferencePosition(v) - pa);
    const Vec3 normal = a.normal + b.normal + v.normal;
    // Counter-clockwise from outside in a left-handed world: the plain cross points in.
    EXPECT_LT(Dot(cross, normal), 0) << "triangle " << i / 3;
    if (closed) {
      const Vec3 centre = (pa + ReferencePosition(b) + ReferencePosition(v)) / 3;
      EXPECT_GT(Dot(centre, normal), 0) << "triangle " << i / 3 << " faces inward";
    }
  }
  return parts;
}

TEST(PrimitiveGeometryTest, ShapesAreUnitSizedWoundOutwardAndSplitIntoTheirPartsFineOrCoarse) {
  for (const ShapeCase& c : kShapes) for (bool coarse : {false, true}) {
    SCOPED_TRACE(static_cast<int>(c.shape) * 10 + coarse);
    const PrimitiveGeometry g = BuildPrimitiveGeometry(c.shape, coarse);
    if (coarse && c.shape != PrimitiveShape::Box && c.shape != PrimitiveShape::Plane) {
      EXPECT_LE(2 * g.indices.size(), BuildPrimitiveGeometry(c.shape).indices.size());
    }
    EXPECT_EQ(CheckedParts(g, c.shape, c.closed), c.parts);
  }
}

// Painted alike, the box and the plane are their faces whole: the same surface (every
// corner of the cut build is one of the whole build's), one part, two triangles a face.
TEST(PrimitiveGeometryTest, TheBoxAndThePlaneHaveUncutBuildsForOnePaint) {
  const struct {
    PrimitiveShape shape;
    bool closed;
    size_t triangles;
  } cases[] = {{PrimitiveShape::Box, true, 12}, {PrimitiveShape::Plane, false, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.shape));
    ASSERT_TRUE(HasOnePaintBuild(c.shape));
    const PrimitiveGeometry g = BuildOnePaintGeometry(c.shape);
    EXPECT_EQ(CheckedParts(g, c.shape, c.closed), std::set<int>{0});
    EXPECT_EQ(g.indices.size(), 3 * c.triangles);
    const PrimitiveGeometry cut = BuildPrimitiveGeometry(c.shape);
    std::set<std::array<float, 3>> corners, cutPlaces;
    for (const PrimitiveVertex& v : g.vertices) corners.insert({v.position.x, v.position.y, v.position.z});
    for (const PrimitiveVertex& v : cut.vertices) {
      if (std::fabs(std::fabs(v.position.x) - 0.5f) < 1e-6f &&
          std::fabs(std::fabs(v.position.z) - 0.5f) < 1e-6f) {
        cutPlaces.insert({v.position.x, v.position.y, v.position.z});
      }
    }
    for (const auto& corner : corners) EXPECT_TRUE(cutPlaces.contains(corner));
  }
  for (PrimitiveShape round : {PrimitiveShape::Sphere, PrimitiveShape::Capsule, PrimitiveShape::Cylinder}) {
    EXPECT_FALSE(HasOnePaintBuild(round));
  }
}

TEST(PrimitiveGeometryTest, ACapsuleKeepsRoundEndsAtAnySize) {
  struct Case {
    Vec3 size;
    Vec3 scale;
    float shift;
  };
  const Case cases[] = {
      {{0.8f, 1.8f, 0.8f}, {0.8f, 0.8f, 0.8f}, 0.5f},  // the player's body
      {{1, 0.5f, 1}, {1, 0.5f, 1}, 0},                 // shorter than wide: an ellipsoid
      {{0.6f, 2, 1}, {0.6f, 0.6f, 1}, 0.7f},           // the narrower side sets the ends
  };
  for (bool coarse : {false, true}) for (const Case& c : cases) {
    const PrimitiveGeometry g = BuildPrimitiveGeometry(PrimitiveShape::Capsule, coarse);
    const ShapeStretch s = StretchFor(PrimitiveShape::Capsule, c.size);
    EXPECT_TRUE(Approximately(s.scale, c.scale)) << c.size.y;
    EXPECT_NEAR(s.shift, c.shift, 1e-5f);
    float top = -1, bottom = 1;
    for (const PrimitiveVertex& v : g.vertices) {
      const float y = v.position.y * s.scale.y + v.stretch * s.shift;
      top = std::max(top, y);
      bottom = std::min(bottom, y);
    }
    EXPECT_NEAR(top, c.size.y / 2, 1e-5f);
    EXPECT_NEAR(bottom, -c.size.y / 2, 1e-5f);
  }
  const ShapeStretch box = StretchFor(PrimitiveShape::Box, {1, 2, 3});
  EXPECT_EQ(box.scale, (Vec3{1, 2, 3}));
  EXPECT_EQ(box.shift, 0);
}

}  // namespace
}  // namespace dz::desktop
