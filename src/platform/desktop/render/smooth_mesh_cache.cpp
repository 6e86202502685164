#include "platform/desktop/render/smooth_mesh_cache.h"

#include <algorithm>

namespace dz::desktop {
namespace {

// How finely each level cuts curves, and down to what share of the distance a mesh's size
// may shrink before the next coarser level is used: a part a twentieth of its distance
// across spans some 25 pixels of a 576-pixel-high view.
constexpr float kLevelDetail[kSmoothDetailLevels] = {1.0f, 0.5f, 0.25f};
constexpr float kLevelSmallestShare[kSmoothDetailLevels - 1] = {0.05f, 0.015f};

}  // namespace

int DetailLevelFor(float extent, float distance) {
  int level = 0;
  while (level < kCoarsestSmoothDetail && extent < kLevelSmallestShare[level] * distance) ++level;
  return level;
}

int SmoothMeshCache::Id(const SmoothShape& shape) {
  auto [it, added] = ids_.try_emplace(shape, size());
  if (!added) return it->second;
  const float extent = std::max({shape.size.x, shape.size.y, shape.size.z});
  for (float detail : kLevelDetail) Add(TessellateSmoothShape(shape, detail), extent);
  return it->second;
}

void SmoothMeshCache::Add(const SmoothMesh& mesh, float extent) {
  const auto base = static_cast<uint32_t>(vertices_.size());
  ranges_.push_back({static_cast<uint32_t>(indices_.size()), static_cast<uint32_t>(mesh.indices.size())});
  extents_.push_back(extent);
  for (size_t i = 0; i < mesh.positions.size(); ++i) {
    PrimitiveVertex v;
    v.position = mesh.positions[i];
    v.normal = mesh.normals[i];
    v.outlineNormal = mesh.normals[i];  // smooth already: a hull pushed out stays closed
    vertices_.push_back(v);
  }
  for (uint32_t index : mesh.indices) indices_.push_back(base + index);
}

}  // namespace dz::desktop
