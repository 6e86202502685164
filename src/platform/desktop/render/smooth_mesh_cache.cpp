#include "platform/desktop/render/smooth_mesh_cache.h"

namespace dz::desktop {

int SmoothMeshCache::Id(const SmoothShape& shape) {
  auto [it, added] = ids_.try_emplace(shape, size());
  if (!added) return it->second;
  const SmoothMesh mesh = TessellateSmoothShape(shape);
  const auto base = static_cast<uint32_t>(vertices_.size());
  ranges_.push_back({static_cast<uint32_t>(indices_.size()), static_cast<uint32_t>(mesh.indices.size())});
  for (size_t i = 0; i < mesh.positions.size(); ++i) {
    PrimitiveVertex v;
    v.position = mesh.positions[i];
    v.normal = mesh.normals[i];
    v.outlineNormal = mesh.normals[i];  // smooth already: a hull pushed out stays closed
    vertices_.push_back(v);
  }
  for (uint32_t index : mesh.indices) indices_.push_back(base + index);
  return it->second;
}

}  // namespace dz::desktop
