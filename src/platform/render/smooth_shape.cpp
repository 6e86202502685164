#include "platform/render/smooth_shape.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <utility>

namespace dz {
namespace {

// Profile points around the axis and rings from pole to pole: fewer for small parts, which
// cover few pixels, so that a crowd of creatures stays cheap on a software renderer.
constexpr int kMostAround = 28, kFewestAround = 10;
constexpr int kFewestAroundNear = 12;  // fewer and a round part seen close turns boxy
// At this detail or less (a part a few pixels across, or its blot in the shadow map) the
// fewest may go down to kFewestAroundFar.
constexpr float kFarDetail = 0.25f;
constexpr int kFewestAroundFar = 8;
constexpr float kAroundPerMetre = 36;
constexpr float kCreaseCos = 0.64f;   // faces more than ~50 degrees apart keep a hard edge
constexpr float kWeldStep = 1e-6f;    // metres: positions closer than this are one place
constexpr float kMinSize = 0.01f;     // metres
constexpr float kSharpBelow = 0.05f;  // a rounded box this little round is a plain box

// Normalized, but for tiny vectors too (a sliver's area normal is still its direction).
Vec3 Unit(Vec3 v) {
  const float m = Magnitude(v);
  return m > 0 ? v / m : v;
}

// Collects triangles, every piece wound one consistent way, then turns them all to face
// outward and shares normals across gentle edges.
class MeshBuilder {
 public:
  void Triangle(Vec3 a, Vec3 b, Vec3 c) {
    if (SqrMagnitude(Cross(b - a, c - a)) < 1e-18f) return;  // a pole or a collapsed ring
    triangles_.push_back({{a, b, c}, {}});
  }
  void Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
  }

  SmoothMesh Finish() {
    Orient();
    using Key = std::array<long long, 3>;
    auto keyOf = [](Vec3 p) {
      return Key{std::llround(p.x / kWeldStep), std::llround(p.y / kWeldStep),
                 std::llround(p.z / kWeldStep)};
    };
    // Which triangles touch each place.
    std::map<Key, std::vector<size_t>> touching;
    for (size_t t = 0; t < triangles_.size(); ++t) {
      for (const Vec3& p : triangles_[t].corners) touching[keyOf(p)].push_back(t);
    }
    SmoothMesh mesh;
    std::map<std::pair<Key, Key>, uint32_t> index;
    for (const Tri& tri : triangles_) {
      const Vec3 own = Unit(tri.areaNormal);
      for (const Vec3& p : tri.corners) {
        Vec3 sum;
        for (size_t other : touching[keyOf(p)]) {
          const Vec3 n = triangles_[other].areaNormal;
          if (Dot(Unit(n), own) >= kCreaseCos) sum += n;
        }
        const Vec3 normal = Unit(sum);
        const auto key = std::make_pair(keyOf(p), keyOf(normal * 0.01f));
        auto [it, added] = index.try_emplace(key, static_cast<uint32_t>(mesh.positions.size()));
        if (added) {
          mesh.positions.push_back(p);
          mesh.normals.push_back(normal);
        }
        mesh.indices.push_back(it->second);
      }
    }
    return mesh;
  }

 private:
  struct Tri {
    std::array<Vec3, 3> corners;
    Vec3 areaNormal;  // outward, twice the area long
  };
  // The mesh is closed, so its signed volume tells which way it is wound. Left-handed world:
  // a triangle counter-clockwise from outside has its plain cross product pointing inward.
  void Orient() {
    float volume = 0;
    for (const Tri& t : triangles_) {
      const auto& [a, b, c] = t.corners;
      volume += Dot(a, Cross(c - a, b - a));
    }
    for (Tri& t : triangles_) {
      if (volume < 0) std::swap(t.corners[1], t.corners[2]);
      const auto& [a, b, c] = t.corners;
      t.areaNormal = Cross(c - a, b - a);
    }
  }
  std::vector<Tri> triangles_;
};

// A ring of the loft: the profile scaled by (sx, sz) at height y.
struct Ring {
  float y = 0, sx = 0, sz = 0;
};

// Sweeps a closed profile (points in the xz plane, around the axis) through rings from
// bottom to top, closing the ends with flat caps where the end rings are open.
void Loft(MeshBuilder& b, const std::vector<Vec2>& profile, const std::vector<Ring>& rings) {
  auto at = [&](const Ring& r, size_t i) {
    const Vec2 p = profile[i % profile.size()];
    return Vec3{p.x * r.sx, r.y, p.y * r.sz};
  };
  for (size_t k = 0; k + 1 < rings.size(); ++k) {
    for (size_t i = 0; i < profile.size(); ++i) {
      const Vec3 q0 = at(rings[k], i), q1 = at(rings[k], i + 1);
      const Vec3 q2 = at(rings[k + 1], i + 1), q3 = at(rings[k + 1], i);
      b.Quad(q0, q1, q2, q3);
    }
  }
  // The caps, wound to match the sides: the bottom's the other way round from the top's.
  const Vec3 bottom{0, rings.front().y, 0}, top{0, rings.back().y, 0};
  for (size_t i = 0; i < profile.size(); ++i) {
    b.Triangle(bottom, at(rings.front(), i + 1), at(rings.front(), i));
    b.Triangle(top, at(rings.back(), i), at(rings.back(), i + 1));
  }
}

std::vector<Vec2> Circle(int count) {
  std::vector<Vec2> out;
  for (int i = 0; i < count; ++i) {
    const float a = 2 * Mathf::kPi * static_cast<float>(i) / static_cast<float>(count);
    out.push_back({std::sin(a), std::cos(a)});
  }
  return out;
}

// sign(c) |c|^e: the superellipse's power, which squares off a circle as e falls below 1.
float SignedPower(float c, float e) { return std::copysign(std::pow(std::fabs(c), e), c); }

std::vector<Vec2> Superellipse(float exponent, int count) {
  std::vector<Vec2> out;
  for (Vec2 p : Circle(count)) out.push_back({SignedPower(p.x, exponent), SignedPower(p.y, exponent)});
  return out;
}

// Rings of an ellipsoid-like body: latitude -90..90 degrees, each power-shaped by exponent.
std::vector<Ring> RoundRings(Vec3 half, float exponent, int rings) {
  std::vector<Ring> out;
  for (int i = 0; i <= rings; ++i) {
    const float lat = Mathf::kPi * (static_cast<float>(i) / static_cast<float>(rings) - 0.5f);
    // The poles exactly: cos(90 degrees) in floats is not 0, and a small power of it is large.
    const bool pole = i == 0 || i == rings;
    const float across = pole ? 0.0f : std::pow(std::max(std::cos(lat), 0.0f), exponent);
    out.push_back({half.y * SignedPower(std::sin(lat), exponent), half.x * across, half.z * across});
  }
  return out;
}

// The rings of a straight body between y0 and y1 whose rims are bevelled inward by `bevel`
// metres (none at 0), radius scales r0 at the bottom and r1 at the top.
std::vector<Ring> BevelledRings(float y0, float y1, Vec2 r0, Vec2 r1, float bevel) {
  if (bevel <= 0) return {{y0, r0.x, r0.y}, {y1, r1.x, r1.y}};
  auto in = [&](Vec2 r) {
    return Vec2{std::max(r.x - bevel, r.x * 0.2f), std::max(r.y - bevel, r.y * 0.2f)};
  };
  const Vec2 b0 = in(r0), b1 = in(r1);
  const float h = std::min(bevel, 0.45f * (y1 - y0));
  return {{y0, b0.x, b0.y},      {y0 + h * 0.3f, Mathf::LerpUnclamped(b0.x, r0.x, 0.7f), Mathf::LerpUnclamped(b0.y, r0.y, 0.7f)},
          {y0 + h, r0.x, r0.y},  {y1 - h, r1.x, r1.y},
          {y1 - h * 0.3f, Mathf::LerpUnclamped(b1.x, r1.x, 0.7f), Mathf::LerpUnclamped(b1.y, r1.y, 0.7f)},
          {y1, b1.x, b1.y}};
}

void Capsule(MeshBuilder& b, Vec3 half, int around) {
  const float r = std::min({half.x, half.z, half.y});  // the ends' height
  std::vector<Ring> rings;
  const int cap = around / 4;
  // The poles' rings shrink to exactly their point: a float cosine of 90 degrees leaves a
  // ring a hair wide, whose slivers to a far next ring (few rings) would be kept twice over.
  const auto across = [](float lat) { return std::max(0.0f, std::cos(lat)); };
  for (int i = 0; i <= cap; ++i) {  // bottom end, pole to equator
    const float lat = 0.5f * Mathf::kPi * (static_cast<float>(i) / cap - 1);
    rings.push_back({-half.y + r + r * std::sin(lat), half.x * across(lat), half.z * across(lat)});
  }
  for (int i = 0; i <= cap; ++i) {  // top end, equator to pole
    const float lat = 0.5f * Mathf::kPi * static_cast<float>(i) / cap;
    rings.push_back({half.y - r + r * std::sin(lat), half.x * across(lat), half.z * across(lat)});
  }
  Loft(b, Circle(around), rings);
}

void Torus(MeshBuilder& b, Vec3 half, float round, int around) {
  const float tube = std::max(0.05f, round) * std::min(half.x, half.z);
  const int across = std::max(8, around / 8 * 4);  // a multiple of 4: the tube's top and bottom are rings
  auto centreOf = [&](int i) {
    const float a = 2 * Mathf::kPi * static_cast<float>(i % around) / around;
    return Vec3{std::sin(a) * (half.x - tube), 0, std::cos(a) * (half.z - tube)};
  };
  auto at = [&](int i, int j) {
    const Vec3 c = centreOf(i);
    const Vec3 out = Normalized(Vec3{c.x, 0, c.z});
    const float v = 2 * Mathf::kPi * static_cast<float>(j % across) / across;
    return c + out * (tube * std::cos(v)) + Vec3{0, half.y * std::sin(v), 0};
  };
  for (int i = 0; i < around; ++i) {
    for (int j = 0; j < across; ++j) {
      const Vec3 q0 = at(i, j), q1 = at(i + 1, j), q2 = at(i + 1, j + 1), q3 = at(i, j + 1);
      b.Quad(q0, q1, q2, q3);
    }
  }
}

std::vector<Vec2> Star(int points, float inner) {
  std::vector<Vec2> out;
  for (int i = 0; i < 2 * points; ++i) {
    const float a = Mathf::kPi * static_cast<float>(i) / static_cast<float>(points);
    const float r = i % 2 == 0 ? 1.0f : inner;
    out.push_back({std::sin(a) * r, std::cos(a) * r});
  }
  return out;
}

}  // namespace

size_t SmoothShapeHash::operator()(const SmoothShape& s) const {
  size_t h = std::hash<int>()(static_cast<int>(s.kind));
  for (float f : {s.size.x, s.size.y, s.size.z, s.round, s.taper}) {
    h = h * 1000003u ^ std::hash<float>()(f);
  }
  return h * 1000003u ^ std::hash<int>()(s.points);
}

SmoothMesh TessellateSmoothShape(const SmoothShape& shape, float detail) {
  const Vec3 half{std::max(shape.size.x, kMinSize) * 0.5f, std::max(shape.size.y, kMinSize) * 0.5f,
                  std::max(shape.size.z, kMinSize) * 0.5f};
  const float round = Mathf::Clamp01(shape.round);
  const float taper = Mathf::Clamp01(shape.taper);
  const float extent = 2 * std::max({half.x, half.y, half.z});
  detail = std::isfinite(detail) ? std::clamp(detail, 0.01f, 1.0f) : 1.0f;
  const int floor = detail <= kFarDetail ? kFewestAroundFar : kFewestAroundNear;
  const int fewest = std::max(floor, static_cast<int>(std::lround(kFewestAround * detail)));
  const int most = std::max(fewest, static_cast<int>(std::lround(kMostAround * detail)));
  const int around =
      2 * Mathf::Clamp(static_cast<int>(std::lround(extent * kAroundPerMetre * 0.5f * detail)), fewest / 2, most / 2);
  const int rings = around / 2;
  MeshBuilder b;
  switch (shape.kind) {
    case SmoothShapeKind::RoundedBox: {
      if (round < kSharpBelow) {
        Loft(b, {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}}, {{-half.y, half.x, half.z}, {half.y, half.x, half.z}});
        break;
      }
      const float exponent = std::max(0.12f, round);
      Loft(b, Superellipse(exponent, 2 * around), RoundRings(half, exponent, 2 * rings));
      break;
    }
    case SmoothShapeKind::Sphere:
      Loft(b, Circle(around), RoundRings(half, 1, rings));
      break;
    case SmoothShapeKind::Capsule:
      Capsule(b, half, around);
      break;
    case SmoothShapeKind::Torus:
      Torus(b, half, round, around);
      break;
    case SmoothShapeKind::Cone: {
      const float bevel = round * 0.3f * std::min({half.x, half.z, half.y});
      const Vec2 bottom{half.x, half.z};
      Loft(b, Circle(around), BevelledRings(-half.y, half.y, bottom, bottom * std::max(taper, 0.02f), bevel));
      break;
    }
    case SmoothShapeKind::Extrusion: {
      const int points = Mathf::Clamp(shape.points, 3, 16);
      const float bevel = round * 0.3f * std::min({half.x, half.z, half.y});
      const Vec2 r{half.x, half.z};
      Loft(b, Star(points, std::max(taper, 0.1f)), BevelledRings(-half.y, half.y, r, r, bevel));
      break;
    }
    case SmoothShapeKind::Panel: {
      // Built lying on y (its thickness), then stood up to face +Z.
      const float bevel = 0.45f * std::min({half.x, half.y, half.z});
      const float exponent = std::max(0.12f, round * 0.6f);
      MeshBuilder lying;
      Loft(lying, Superellipse(exponent, 2 * around),
           BevelledRings(-half.z, half.z, {half.x, half.y}, {half.x, half.y}, bevel));
      SmoothMesh m = lying.Finish();
      for (Vec3& p : m.positions) p = {p.x, p.z, p.y};
      for (Vec3& n : m.normals) n = {n.x, n.z, n.y};
      // Swapping two axes mirrors the mesh: its triangles turn the other way round.
      for (size_t i = 0; i + 2 < m.indices.size(); i += 3) std::swap(m.indices[i + 1], m.indices[i + 2]);
      return m;
    }
  }
  return b.Finish();
}

}  // namespace dz
