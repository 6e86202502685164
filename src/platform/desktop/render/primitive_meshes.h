// The unit primitives (primitive_geometry.h) on the GPU: one vertex buffer, one index buffer
// and one vertex array for all shapes, made once, so that drawing a shape is one call with
// no binding in between. Valid while the context it was created in lives.
#pragma once

#include <array>

#include "platform/desktop/render/gl_objects.h"
#include "platform/desktop/render/primitive_geometry.h"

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
  void Draw(PrimitiveShape shape) const;

 private:
  struct Range {
    GLsizei count = 0;
    size_t byteOffset = 0;
  };
  static size_t Slot(PrimitiveShape shape) { return static_cast<size_t>(shape); }

  GlVertexArray vao_;
  GlBuffer vertices_;
  GlBuffer indices_;
  std::array<Range, kPrimitiveShapeCount> ranges_{};
};

}  // namespace dz::desktop
