// Every DeduzIzo kind must be told apart by its outline alone. Each kind's creature is built
// from its template, its smooth parts are tessellated and rasterised on the CPU from the
// front and from the side, scaled to the same height (so that size alone does not count),
// and two kinds differ by 1 - IoU of their silhouettes (the share of the covered pixels that
// only one of the two covers).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/content/content.h"
#include "platform/core/engine.h"
#include "platform/render/creature_look.h"
#include "platform/render/smooth_shape.h"

namespace dz {
namespace {

constexpr int kGrid = 48;                  // pixels per side of each view
constexpr float kMinDifference = 0.12f;    // 1 - IoU below this reads as the same outline

using Mask = std::vector<bool>;  // the front view, then the side view, kGrid x kGrid each

struct Triangle2 {
  Vec2 a, b, c;
};

void Fill(Mask& mask, int offset, const Triangle2& t) {
  auto edge = [](Vec2 p, Vec2 q, Vec2 r) { return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x); };
  const float area = edge(t.a, t.b, t.c);
  if (std::fabs(area) < 1e-9f) return;
  const int x0 = std::max(0, static_cast<int>(std::floor(std::min({t.a.x, t.b.x, t.c.x}))));
  const int x1 = std::min(kGrid - 1, static_cast<int>(std::ceil(std::max({t.a.x, t.b.x, t.c.x}))));
  const int y0 = std::max(0, static_cast<int>(std::floor(std::min({t.a.y, t.b.y, t.c.y}))));
  const int y1 = std::min(kGrid - 1, static_cast<int>(std::ceil(std::max({t.a.y, t.b.y, t.c.y}))));
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const Vec2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
      const float w0 = edge(t.b, t.c, p) / area, w1 = edge(t.c, t.a, p) / area, w2 = edge(t.a, t.b, p) / area;
      if (w0 >= 0 && w1 >= 0 && w2 >= 0) mask[static_cast<size_t>(offset + y * kGrid + x)] = true;
    }
  }
}

// The creature's parts in its rest pose, as world triangles.
std::vector<std::array<Vec3, 3>> RestTriangles(const CreatureLook& look) {
  static std::unordered_map<SmoothShape, SmoothMesh, SmoothShapeHash> meshes;
  std::vector<std::array<Vec3, 3>> out;
  for (const LookPart& part : BuildCreatureRig(look).parts) {
    auto it = meshes.find(part.shape);
    if (it == meshes.end()) it = meshes.emplace(part.shape, TessellateSmoothShape(part.shape)).first;
    const Mat4 m = Mat4::TRS(part.position, Quat::Euler(part.eulerDegrees), Vec3::one());
    const SmoothMesh& mesh = it->second;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
      out.push_back({m.MultiplyPoint3x4(mesh.positions[mesh.indices[i]]),
                     m.MultiplyPoint3x4(mesh.positions[mesh.indices[i + 1]]),
                     m.MultiplyPoint3x4(mesh.positions[mesh.indices[i + 2]])});
    }
  }
  return out;
}

Mask Silhouette(const CreatureLook& look) {
  const auto triangles = RestTriangles(look);
  float top = 0, bottom = 1e9f;
  for (const auto& t : triangles) {
    for (const Vec3& p : t) {
      top = std::max(top, p.y);
      bottom = std::min(bottom, p.y);
    }
  }
  // The creature's height fills 90 % of the view; the views are centred on its axis.
  const float scale = 0.9f * kGrid / std::max(top - bottom, 0.01f);
  auto toPixel = [&](float across, float y) {
    return Vec2{0.5f * kGrid + across * scale, 0.05f * kGrid + (y - bottom) * scale};
  };
  Mask mask(2 * kGrid * kGrid, false);
  for (const auto& t : triangles) {
    Fill(mask, 0, {toPixel(t[0].x, t[0].y), toPixel(t[1].x, t[1].y), toPixel(t[2].x, t[2].y)});
    Fill(mask, kGrid * kGrid, {toPixel(t[0].z, t[0].y), toPixel(t[1].z, t[1].y), toPixel(t[2].z, t[2].y)});
  }
  return mask;
}

float Difference(const Mask& a, const Mask& b) {
  int both = 0, either = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    both += a[i] && b[i];
    either += a[i] || b[i];
  }
  return either == 0 ? 0.0f : 1.0f - static_cast<float>(both) / static_cast<float>(either);
}

TEST(CreatureSilhouetteTest, EveryKindHasAnOutlineOfItsOwn) {
  // Each kind's creature alone, from its template: the game's components are not this
  // binary's, and the colour source does not change the outline.
  Engine engine;
  ContentLibrary library(engine);
  struct Kind {
    std::string name;
    Mask mask;
  };
  std::vector<Kind> kinds;
  const std::filesystem::path folder = ContentPaths::BuiltIn() / "templates" / "deduzizo";
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  for (const std::filesystem::path& file : files) {
    std::ifstream in(file);
    const nlohmann::json description = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(description.is_discarded()) << file;
    nlohmann::json creature;
    for (const auto& child : description.value("children", nlohmann::json::array())) {
      for (const auto& component : child.value("components", nlohmann::json::array())) {
        if (component.value("type", "") == "CreatureLook") creature = component;
      }
    }
    ASSERT_TRUE(creature.is_object()) << file << " has no creature";
    creature.erase("colorsFrom");
    const GameObject* kind = library.AddTemplate(
        {{"name", description.value("name", "")}, {"components", {creature}}}, file.filename().string());
    ASSERT_NE(kind, nullptr) << file;
    EXPECT_EQ(library.errorCount(), 0) << file;
    const CreatureLook* look = kind->GetComponent<CreatureLook>();
    ASSERT_NE(look, nullptr) << file;
    kinds.push_back({kind->name(), Silhouette(*look)});
    const int covered = static_cast<int>(std::count(kinds.back().mask.begin(), kinds.back().mask.end(), true));
    EXPECT_GT(covered, kGrid * kGrid / 10) << kind->name() << "'s silhouette is all but empty";
  }
  ASSERT_GE(kinds.size(), 24u);

  float closest = 1;
  std::string closestPair;
  for (size_t i = 0; i < kinds.size(); ++i) {
    for (size_t j = i + 1; j < kinds.size(); ++j) {
      const float d = Difference(kinds[i].mask, kinds[j].mask);
      EXPECT_GE(d, kMinDifference) << kinds[i].name << " and " << kinds[j].name
                                   << " share a silhouette (difference " << d << ")";
      if (d < closest) {
        closest = d;
        closestPair = kinds[i].name + " / " + kinds[j].name;
      }
    }
  }
  std::printf("closest silhouettes: %s, difference %.3f\n", closestPair.c_str(), closest);
}

TEST(CreatureSilhouetteTest, TheMeasureTellsShapesApartAndMatchesTwins) {
  CreatureLook round, twin, tall;
  tall.body = CreatureBody::Tower;
  tall.ears = CreatureEars::Long;
  EXPECT_FLOAT_EQ(Difference(Silhouette(round), Silhouette(twin)), 0);
  EXPECT_GE(Difference(Silhouette(round), Silhouette(tall)), kMinDifference);
  // Colour is not outline: a repainted twin still shares it.
  twin.color = Color::red();
  twin.accent = Color::blue();
  EXPECT_FLOAT_EQ(Difference(Silhouette(round), Silhouette(twin)), 0);
}

}  // namespace
}  // namespace dz
