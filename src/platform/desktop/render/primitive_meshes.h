// The unit primitives (primitive_geometry.h) and the looks' smooth meshes
// (smooth_mesh_cache.h) on the GPU: one vertex buffer, one index buffer and one vertex array
// for all of them, so that drawing a shape is one call with no binding in between. The
// primitives are made once; the buffers are filled again only when the cache has grown.
// Valid while the context it was created in lives.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/desktop/render/gl_objects.h"
#include "platform/desktop/render/primitive_geometry.h"
#include "platform/desktop/render/smooth_mesh_cache.h"

namespace dz::desktop {

// The vertex attributes the scene shaders read.
enum PrimitiveAttribute : GLuint {
  kAttributePosition = 0,
  kAttributeNormal = 1,
  kAttributeOutlineNormal = 2,
  kAttributePartStretch = 3,  // vec2: part, stretch
};

class PrimitiveMeshes {
 public:
  // Builds the shapes and uploads them; needs a current context.
  void Create();
  // Binds the vertex array; Draw calls need it bound.
  void Bind() const { glBindVertexArray(vao_.id()); }
  // Any level of detail above 0 draws the shape's coarse build; `isOnePaint` (all parts
  // painted alike, or no paint at all) the box's and the plane's uncut faces at any level.
  void Draw(PrimitiveShape shape, int detail = 0, bool isOnePaint = false) const;
  // Uploads the cache's meshes that are not on the GPU yet (all buffers again, so rarely);
  // call before Bind. Then DrawSmooth draws the cache's mesh `id`.
  void Sync(const SmoothMeshCache& cache);
  void DrawSmooth(int id) const;

 private:
  struct Range {
    GLsizei count = 0;
    size_t byteOffset = 0;
  };
  static size_t Slot(PrimitiveShape shape) { return static_cast<size_t>(shape); }

  void Upload(const SmoothMeshCache* cache);

  std::vector<PrimitiveVertex> primitiveVertices_;
  std::vector<uint32_t> primitiveIndices_;
  std::vector<Range> smoothRanges_;  // by the cache's id
  GlVertexArray vao_;
  GlBuffer vertices_;
  GlBuffer indices_;
  std::array<Range, kPrimitiveShapeCount> ranges_{}, coarseRanges_{};
  std::array<Range, kPrimitiveShapeCount> onePaintRanges_{};  // the box's and the plane's
};

}  // namespace dz::desktop
