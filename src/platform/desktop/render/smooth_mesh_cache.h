// The smooth meshes (platform/render/smooth_shape.h) the looks are made of, on the CPU:
// each distinct description is tessellated the first time it is asked for and kept, in the
// primitives' vertex format (part 0, no stretch), so that the renderer draws them from the
// same buffers. New meshes appear only when a new look is first drawn, never per frame.
//
// Each description is kept at kSmoothDetailLevels levels of detail, the finest first, under
// consecutive ids: `Id(shape) + level` is the mesh at that level. A software renderer pays
// for every vertex, and a crowd's far parts cover a few pixels each.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/desktop/render/primitive_geometry.h"
#include "platform/render/smooth_shape.h"

namespace dz::desktop {

inline constexpr int kSmoothDetailLevels = 3;
inline constexpr int kCoarsestSmoothDetail = kSmoothDetailLevels - 1;

// The level of detail to draw a mesh at (a smooth one, or a primitive: see MeshDraw) whose
// largest size is `extent` metres in the world, seen from `distance` metres: the finest
// while it spans a good part of the view.
int DetailLevelFor(float extent, float distance);

class SmoothMeshCache {
 public:
  struct Range {
    uint32_t firstIndex = 0;  // into indices()
    uint32_t count = 0;
  };

  // The finest mesh's id, tessellating every level when the description is new.
  int Id(const SmoothShape& shape);

  const std::vector<PrimitiveVertex>& vertices() const { return vertices_; }
  const std::vector<uint32_t>& indices() const { return indices_; }  // into vertices()
  const Range& range(int id) const { return ranges_[static_cast<size_t>(id)]; }
  // The largest of the mesh's three sizes, metres.
  float extent(int id) const { return extents_[static_cast<size_t>(id)]; }
  int size() const { return static_cast<int>(ranges_.size()); }

 private:
  void Add(const SmoothMesh& mesh, float extent);

  std::unordered_map<SmoothShape, int, SmoothShapeHash> ids_;
  std::vector<PrimitiveVertex> vertices_;
  std::vector<uint32_t> indices_;
  std::vector<Range> ranges_;
  std::vector<float> extents_;  // by id
};

}  // namespace dz::desktop
