// The smooth meshes (platform/render/smooth_shape.h) the looks are made of, on the CPU:
// each distinct description is tessellated the first time it is asked for and kept, in the
// primitives' vertex format (part 0, no stretch), so that the renderer draws them from the
// same buffers. New meshes appear only when a new look is first drawn, never per frame.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/desktop/render/primitive_geometry.h"
#include "platform/render/smooth_shape.h"

namespace dz::desktop {

class SmoothMeshCache {
 public:
  struct Range {
    uint32_t firstIndex = 0;  // into indices()
    uint32_t count = 0;
  };

  // The mesh's id, tessellating it when it is new.
  int Id(const SmoothShape& shape);

  const std::vector<PrimitiveVertex>& vertices() const { return vertices_; }
  const std::vector<uint32_t>& indices() const { return indices_; }  // into vertices()
  const Range& range(int id) const { return ranges_[static_cast<size_t>(id)]; }
  int size() const { return static_cast<int>(ranges_.size()); }

 private:
  std::unordered_map<SmoothShape, int, SmoothShapeHash> ids_;
  std::vector<PrimitiveVertex> vertices_;
  std::vector<uint32_t> indices_;
  std::vector<Range> ranges_;
};

}  // namespace dz::desktop
