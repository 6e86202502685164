#include "platform/render/smooth_shape.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <string>

namespace dz {
namespace {

SmoothShape Shape(SmoothShapeKind kind, Vec3 size, float round = 0.3f, float taper = 1, int points = 5) {
  SmoothShape s;
  s.kind = kind;
  s.size = size;
  s.round = round;
  s.taper = taper;
  s.points = points;
  return s;
}

struct Case {
  std::string name;
  SmoothShape shape;
};

const Case kCases[] = {
    {"rounded box", Shape(SmoothShapeKind::RoundedBox, {0.8f, 1.2f, 0.5f}, 0.3f)},
    {"sharp rounded box", Shape(SmoothShapeKind::RoundedBox, {1, 1, 1}, 0)},
    {"ellipsoid", Shape(SmoothShapeKind::Sphere, {0.4f, 0.9f, 0.6f})},
    {"capsule", Shape(SmoothShapeKind::Capsule, {0.5f, 1.6f, 0.5f})},
    {"flat capsule", Shape(SmoothShapeKind::Capsule, {0.8f, 0.3f, 0.4f})},
    {"torus", Shape(SmoothShapeKind::Torus, {1, 0.3f, 1}, 0.3f)},
    {"cone", Shape(SmoothShapeKind::Cone, {0.6f, 1, 0.6f}, 0.5f, 0.2f)},
    {"sharp cone", Shape(SmoothShapeKind::Cone, {0.6f, 1, 0.6f}, 0, 0)},
    {"star", Shape(SmoothShapeKind::Extrusion, {1, 0.3f, 1}, 0.5f, 0.5f, 5)},
    {"polygon", Shape(SmoothShapeKind::Extrusion, {1, 0.3f, 1}, 0, 1, 6)},
    {"panel", Shape(SmoothShapeKind::Panel, {1.2f, 0.8f, 0.1f}, 0.8f)},
    {"out of range", Shape(SmoothShapeKind::Extrusion, {-1, 0, 2}, 7, -3, 99)},
};

std::array<float, 3> Axes(Vec3 v) { return {v.x, v.y, v.z}; }

using Place = std::array<long long, 3>;
Place PlaceOf(Vec3 p) {
  return {std::llround(p.x * 1e6), std::llround(p.y * 1e6), std::llround(p.z * 1e6)};
}

TEST(SmoothShapeTest, EveryKindIsAClosedOutwardFacingMeshThatFillsItsSizeAtEveryDetail) {
  for (const Case& c : kCases) for (float detail : {1.0f, 0.5f, 0.25f}) {
    SCOPED_TRACE(c.name + " at detail " + std::to_string(detail));
    const SmoothMesh mesh = TessellateSmoothShape(c.shape, detail);
    ASSERT_EQ(mesh.positions.size(), mesh.normals.size());
    ASSERT_GT(mesh.indices.size(), 30u);
    ASSERT_EQ(mesh.indices.size() % 3, 0u);

    std::array<float, 3> low{1e9f, 1e9f, 1e9f}, high{-1e9f, -1e9f, -1e9f};
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
      EXPECT_NEAR(Magnitude(mesh.normals[i]), 1, 1e-3f);
      const auto p = Axes(mesh.positions[i]);
      for (size_t axis = 0; axis < 3; ++axis) {
        low[axis] = std::min(low[axis], p[axis]);
        high[axis] = std::max(high[axis], p[axis]);
      }
    }
    // Closed: every edge (between places, whatever normals split them) has two sides, once
    // each way round.
    std::map<std::pair<Place, Place>, int> edges;
    float volume = 0;
    for (size_t i = 0; i < mesh.indices.size(); i += 3) {
      const Vec3 a = mesh.positions[mesh.indices[i]], b = mesh.positions[mesh.indices[i + 1]],
                 c2 = mesh.positions[mesh.indices[i + 2]];
      const std::array<Place, 3> p{PlaceOf(a), PlaceOf(b), PlaceOf(c2)};
      for (int e = 0; e < 3; ++e) ++edges[{p[e], p[(e + 1) % 3]}];
      // Counter-clockwise from outside in a left-handed world: the plain cross product
      // points inward, against the vertices' normals.
      const Vec3 n = mesh.normals[mesh.indices[i]] + mesh.normals[mesh.indices[i + 1]] +
                     mesh.normals[mesh.indices[i + 2]];
      EXPECT_LT(Dot(Cross(b - a, c2 - a), n), 1e-7f);
      volume += Dot(a, Cross(c2 - a, b - a)) / 6;  // signed, positive when closed outward
    }
    for (const auto& [edge, count] : edges) {
      const auto back = edges.find({edge.second, edge.first});
      ASSERT_EQ(count, 1);
      ASSERT_NE(back, edges.end());
    }
    EXPECT_GT(volume, 0);

    const auto size = Axes({std::max(c.shape.size.x, 0.01f), std::max(c.shape.size.y, 0.01f),
                            std::max(c.shape.size.z, 0.01f)});
    // Stars and polygons reach their corners on the points only; the rest fill their box.
    // A coarser mesh's profile may miss the axes between its points by a few percent.
    const float slack = c.shape.kind == SmoothShapeKind::Extrusion ? 0.15f : detail < 1 ? 0.05f : 0.01f;
    for (size_t axis = 0; axis < 3; ++axis) {
      EXPECT_NEAR(high[axis] - low[axis], size[axis], slack * size[axis] + 1e-3f) << "axis " << axis;
      EXPECT_NEAR(low[axis] + high[axis], 0, slack * size[axis] + 1e-3f) << "axis " << axis;
    }
  }
}

TEST(SmoothShapeTest, LessDetailCutsCurvesCoarserButNeverAddsTriangles) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const size_t fine = TessellateSmoothShape(c.shape).indices.size();
    const size_t half = TessellateSmoothShape(c.shape, 0.5f).indices.size();
    const size_t quarter = TessellateSmoothShape(c.shape, 0.25f).indices.size();
    EXPECT_EQ(TessellateSmoothShape(c.shape, 7).indices.size(), fine);  // clamped to 1
    EXPECT_LE(half, fine);
    EXPECT_LE(quarter, half);
    // A large curved shape is cut by its size: at a quarter it keeps well under half.
    if (c.name == "ellipsoid" || c.name == "capsule" || c.name == "rounded box") {
      EXPECT_LT(2 * quarter, fine);
    }
  }
}

TEST(SmoothShapeTest, RoundnessTurnsAHardBoxEdgeIntoASmoothOne) {
  // At the middle of the box's front top edge: a sharp box has faces meeting at a crease (two
  // normals there), a rounded one a single normal leaning out between them.
  auto normalsAtEdge = [](float round) {
    const SmoothMesh mesh = TessellateSmoothShape(Shape(SmoothShapeKind::RoundedBox, {1, 1, 1}, round));
    float best = 1e9f;
    for (const Vec3& p : mesh.positions) best = std::min(best, SqrMagnitude(p - Vec3{0, 0.5f, 0.5f}));
    int count = 0;
    Vec3 leaning;
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
      if (SqrMagnitude(mesh.positions[i] - Vec3{0, 0.5f, 0.5f}) <= best + 1e-6f) {
        ++count;
        leaning = mesh.normals[i];
      }
    }
    return std::make_pair(count, leaning);
  };
  EXPECT_GE(normalsAtEdge(0).first, 2);
  const auto [count, normal] = normalsAtEdge(0.6f);
  EXPECT_EQ(count, 1);
  EXPECT_GT(normal.y, 0.3f);
  EXPECT_GT(normal.z, 0.3f);
}

TEST(SmoothShapeTest, EqualDescriptionsShareAKeyAndAnyChangeMakesANewOne) {
  const SmoothShape a = Shape(SmoothShapeKind::Cone, {1, 2, 1}, 0.5f, 0.3f);
  SmoothShape b = a;
  EXPECT_EQ(a, b);
  EXPECT_EQ(SmoothShapeHash()(a), SmoothShapeHash()(b));
  b.taper = 0.31f;
  EXPECT_NE(a, b);
  EXPECT_NE(SmoothShapeHash()(a), SmoothShapeHash()(b));
}

}  // namespace
}  // namespace dz
