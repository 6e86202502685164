#include "platform/desktop/render/primitive_geometry.h"

#include <array>
#include <cmath>
#include <map>
#include <utility>

namespace dz::desktop {
namespace {

// Coarse enough that hundreds of shapes stay cheap on a software renderer; the part
// boundaries below fall on these rings.
constexpr int kRoundSegments = 24;     // around the vertical axis
constexpr int kSphereRings = 12;       // pole to pole, 15 degrees each
constexpr int kHemisphereRings = 6;    // pole to equator
// The coarse build, for shapes seen from afar and the shadow map, has this many times fewer
// segments; its rings stay, as the parts' boundaries need them.
constexpr int kCoarseDivisor = 2;
constexpr float kBellyHalfAngle = 50;  // degrees either side of +Z

enum Part { kBody = 0, kSecond = 1, kThird = 2, kAccent = 3 };

// Collects triangles, fixes their winding from their normals, then welds equal vertices.
class Builder {
 public:
  void Triangle(PrimitiveVertex a, PrimitiveVertex b, PrimitiveVertex c) {
    const Vec3 pa = ReferencePosition(a);
    const Vec3 cross = Cross(ReferencePosition(b) - pa, ReferencePosition(c) - pa);
    if (SqrMagnitude(cross) < 1e-12f) return;  // a pole or a disc centre: nothing to draw
    if (Dot(cross, a.normal + b.normal + c.normal) > 0) std::swap(b, c);
    soup_.push_back(a);
    soup_.push_back(b);
    soup_.push_back(c);
  }
  void Quad(const std::array<PrimitiveVertex, 4>& corners, int part) {
    std::array<PrimitiveVertex, 4> q = corners;
    for (PrimitiveVertex& v : q) v.part = static_cast<float>(part);
    Triangle(q[0], q[1], q[2]);
    Triangle(q[0], q[2], q[3]);
  }

  PrimitiveGeometry Finish() {
    AssignOutlineNormals();
    PrimitiveGeometry out;
    std::map<std::array<float, 8>, uint32_t> index;
    for (const PrimitiveVertex& v : soup_) {
      const std::array<float, 8> key{v.position.x, v.position.y, v.position.z, v.normal.x,
                                     v.normal.y,   v.normal.z,   v.part,       v.stretch};
      auto [it, added] = index.try_emplace(key, static_cast<uint32_t>(out.vertices.size()));
      if (added) out.vertices.push_back(v);
      out.indices.push_back(it->second);
    }
    return out;
  }

 private:
  using PlaceKey = std::array<float, 4>;  // position and stretch
  static PlaceKey Place(const PrimitiveVertex& v) {
    return {v.position.x, v.position.y, v.position.z, v.stretch};
  }

  // Each distinct normal at a place counts once, however many triangles meet there.
  void AssignOutlineNormals() {
    std::map<PlaceKey, std::vector<Vec3>> normals;
    for (const PrimitiveVertex& v : soup_) {
      std::vector<Vec3>& seen = normals[Place(v)];
      bool known = false;
      for (Vec3 n : seen) known = known || Approximately(n, v.normal, 1e-4f);
      if (!known) seen.push_back(v.normal);
    }
    for (PrimitiveVertex& v : soup_) {
      Vec3 sum;
      for (Vec3 n : normals[Place(v)]) sum += n;
      Vec3 outline = Normalized(sum);
      // The plane's two sides cancel: push its edge outward within the plane instead.
      if (outline == Vec3::zero()) outline = Normalized(Vec3{v.position.x, 0, v.position.z});
      if (outline == Vec3::zero()) outline = v.normal;
      v.outlineNormal = outline;
    }
  }

  std::vector<PrimitiveVertex> soup_;
};

PrimitiveVertex Vertex(Vec3 position, Vec3 normal, float stretch = 0) {
  PrimitiveVertex v;
  v.position = position;
  v.normal = Normalized(normal);
  v.stretch = stretch;
  return v;
}

// A face of the unit box (or the plane) cut along `cuts` in both directions; `partOf` names
// the part of cell (i, j).
template <class PartOf>
void GridFace(Builder& b, Vec3 normal, Vec3 u, Vec3 v, float offset, const std::vector<float>& cuts,
              PartOf partOf) {
  const int cells = static_cast<int>(cuts.size()) - 1;
  for (int i = 0; i < cells; ++i) {
    for (int j = 0; j < cells; ++j) {
      auto at = [&](int di, int dj) {
        return Vertex(normal * offset + u * cuts[i + di] + v * cuts[j + dj], normal);
      };
      b.Quad({at(0, 0), at(1, 0), at(1, 1), at(0, 1)}, partOf(i, j, cells));
    }
  }
}

// `isOnePaint`: the faces whole, all of the body.
PrimitiveGeometry BuildBox(bool isOnePaint) {
  Builder b;
  const std::vector<float> cuts = isOnePaint ? std::vector<float>{-0.5f, 0.5f}
                                             : std::vector<float>{-0.5f, -0.4f, -0.25f, 0.25f, 0.4f, 0.5f};
  struct Face {
    Vec3 normal, u, v;
  };
  const Face faces[] = {
      {Vec3::right(), Vec3::forward(), Vec3::up()}, {Vec3::left(), Vec3::forward(), Vec3::up()},
      {Vec3::up(), Vec3::right(), Vec3::forward()}, {Vec3::down(), Vec3::right(), Vec3::forward()},
      {Vec3::forward(), Vec3::right(), Vec3::up()}, {Vec3::back(), Vec3::right(), Vec3::up()}};
  for (const Face& f : faces) {
    GridFace(b, f.normal, f.u, f.v, 0.5f, cuts, [&](int i, int j, int cells) {
      if (isOnePaint) return kBody;
      if (i == 0 || j == 0 || i == cells - 1 || j == cells - 1) return kSecond;
      if (f.normal == Vec3::up()) return kAccent;
      if (f.normal == Vec3::forward() && i == cells / 2 && j == cells / 2) return kThird;
      return kBody;
    });
  }
  return b.Finish();
}

PrimitiveGeometry BuildPlane(bool isOnePaint) {
  Builder b;
  const std::vector<float> cuts = isOnePaint ? std::vector<float>{-0.5f, 0.5f}
                                             : std::vector<float>{-0.5f, -0.4f, 0.4f, 0.5f};
  auto partOf = [isOnePaint](int i, int j, int cells) {
    if (isOnePaint) return kBody;
    return (i == 0 || j == 0 || i == cells - 1 || j == cells - 1) ? kSecond : kBody;
  };
  GridFace(b, Vec3::up(), Vec3::right(), Vec3::forward(), 0, cuts, partOf);
  GridFace(b, Vec3::down(), Vec3::right(), Vec3::forward(), 0, cuts, partOf);
  return b.Finish();
}

// A point of a round shape's profile: its distance from the axis, height and profile normal.
struct ProfilePoint {
  float radius = 0, y = 0, stretch = 0;
  float normalOut = 0, normalUp = 0;
};

// Where a round shape's parts lie, by height h (-1 bottom .. +1 top, reference stretch).
struct RoundParts {
  float halfHeight = 0.5f;  // reference half height, to make h
  float topFrom = 0.65f;    // h above which the top cap is
  float ringFrom = 0.45f;   // h above which (and below the cap) the ring is
  bool capIsDisc = false;   // the cylinder: only its top disc is the cap
};

int RoundPart(const RoundParts& r, Vec3 centre, Vec3 normal) {
  const float h = centre.y / r.halfHeight;
  if (r.capIsDisc) {
    if (std::fabs(normal.y) > 0.7f) return normal.y > 0 ? kAccent : kBody;
  } else if (h > r.topFrom) {
    return kAccent;
  }
  if (h > r.ringFrom) return kThird;
  const float azimuth = std::fabs(std::atan2(centre.x, centre.z)) * Mathf::kRad2Deg;
  if (centre.z > 0 && azimuth < kBellyHalfAngle && h > -0.6f) return kSecond;
  return kBody;
}

// Turns the profile (bottom to top) about the vertical axis.
PrimitiveGeometry Revolve(const std::vector<std::vector<ProfilePoint>>& strips,
                          const RoundParts& parts, int segments) {
  Builder b;
  auto at = [segments](const ProfilePoint& p, int segment) {
    // The last segment closes on the first exactly, so that the seam welds.
    const float angle =
        2 * Mathf::kPi * static_cast<float>(segment % segments) / static_cast<float>(segments);
    const Vec3 out{std::sin(angle), 0, std::cos(angle)};
    return Vertex(out * p.radius + Vec3{0, p.y, 0}, out * p.normalOut + Vec3{0, p.normalUp, 0},
                  p.stretch);
  };
  for (const auto& strip : strips) {
    for (size_t i = 0; i + 1 < strip.size(); ++i) {
      for (int s = 0; s < segments; ++s) {
        const std::array<PrimitiveVertex, 4> q{at(strip[i], s), at(strip[i], s + 1),
                                               at(strip[i + 1], s + 1), at(strip[i + 1], s)};
        Vec3 centre, normal;
        for (const PrimitiveVertex& v : q) {
          centre += ReferencePosition(v) * 0.25f;
          normal += v.normal * 0.25f;
        }
        b.Quad(q, RoundPart(parts, centre, normal));
      }
    }
  }
  return b.Finish();
}

// Latitudes from..to (degrees) of a sphere of radius 0.5, in `rings` steps.
void AddArc(std::vector<ProfilePoint>& strip, float fromDegrees, float toDegrees, int rings,
            float stretch) {
  for (int i = 0; i <= rings; ++i) {
    const float lat = Mathf::kDeg2Rad *
                      Mathf::LerpUnclamped(fromDegrees, toDegrees, static_cast<float>(i) / rings);
    strip.push_back(
        {0.5f * std::cos(lat), 0.5f * std::sin(lat), stretch, std::cos(lat), std::sin(lat)});
  }
}

PrimitiveGeometry BuildSphere(int divisor) {
  std::vector<ProfilePoint> strip;
  AddArc(strip, -90, 90, kSphereRings, 0);
  return Revolve({strip}, RoundParts{}, kRoundSegments / divisor);
}

PrimitiveGeometry BuildCapsule(int divisor) {
  std::vector<ProfilePoint> strip;
  AddArc(strip, -90, 0, kHemisphereRings, -1);
  // The straight middle follows: no height in unit space, all of it from the stretch.
  AddArc(strip, 0, 90, kHemisphereRings, 1);
  RoundParts parts;
  parts.halfHeight = 1;
  return Revolve({strip}, parts, kRoundSegments / divisor);
}

PrimitiveGeometry BuildCylinder(int divisor) {
  std::vector<ProfilePoint> bottom{{0, -0.5f, 0, 0, -1}, {0.5f, -0.5f, 0, 0, -1}};
  std::vector<ProfilePoint> side;
  for (float y : {-0.5f, -0.3f, 0.35f, 0.5f}) side.push_back({0.5f, y, 0, 1, 0});
  std::vector<ProfilePoint> top{{0.5f, 0.5f, 0, 0, 1}, {0, 0.5f, 0, 0, 1}};
  RoundParts parts;
  parts.ringFrom = 0.7f;
  parts.capIsDisc = true;
  return Revolve({bottom, side, top}, parts, kRoundSegments / divisor);
}

}  // namespace

PrimitiveGeometry BuildPrimitiveGeometry(PrimitiveShape shape, bool coarse) {
  const int divisor = coarse ? kCoarseDivisor : 1;
  switch (shape) {
    case PrimitiveShape::Box:
      return BuildBox(false);
    case PrimitiveShape::Sphere:
      return BuildSphere(divisor);
    case PrimitiveShape::Capsule:
      return BuildCapsule(divisor);
    case PrimitiveShape::Cylinder:
      return BuildCylinder(divisor);
    case PrimitiveShape::Plane:
      return BuildPlane(false);
    case PrimitiveShape::Smooth:
      break;  // not a primitive: the smooth mesh cache makes it
  }
  return BuildBox(false);
}

bool HasOnePaintBuild(PrimitiveShape shape) {
  return shape == PrimitiveShape::Box || shape == PrimitiveShape::Plane;
}

PrimitiveGeometry BuildOnePaintGeometry(PrimitiveShape shape) {
  return shape == PrimitiveShape::Plane ? BuildPlane(true) : BuildBox(true);
}

ShapeStretch StretchFor(PrimitiveShape shape, Vec3 size) {
  if (shape == PrimitiveShape::Smooth) return {Vec3::one(), 0};  // tessellated at its size
  if (shape != PrimitiveShape::Capsule) return {size, 0};
  const float radius =
      std::min({std::fabs(size.x) * 0.5f, std::fabs(size.z) * 0.5f, std::fabs(size.y) * 0.5f});
  return {{size.x, 2 * radius, size.z}, std::fabs(size.y) * 0.5f - radius};
}

}  // namespace dz::desktop
