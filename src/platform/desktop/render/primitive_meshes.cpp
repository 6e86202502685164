/*
 * Joins the geometry of all shapes into one vertex and one index array, uploads both, and
 * remembers which stretch of indices belongs to each shape. Draw then only looks up that stretch,
 * so it relies on Create having run and on the vertex array being bound.
 */
#include "platform/desktop/render/primitive_meshes.h"

#include <cstddef>
#include <vector>

namespace dz::desktop {
namespace {

// Ranges are stored by enum value, so this order only decides the layout inside the buffers.
constexpr PrimitiveShape kShapes[kPrimitiveShapeCount] = {
    PrimitiveShape::Box, PrimitiveShape::Sphere, PrimitiveShape::Capsule, PrimitiveShape::Cylinder,
    PrimitiveShape::Plane};

// The attribute captures whichever buffer is bound to GL_ARRAY_BUFFER at this call, so the vertex
// buffer must be bound first.
void Attribute(GLuint location, GLint components, size_t offset) {
  glEnableVertexAttribArray(location);
  glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, sizeof(PrimitiveVertex),
                        reinterpret_cast<const void*>(offset));
}

}  // namespace

void PrimitiveMeshes::Create() {
  std::vector<PrimitiveVertex> vertices;
  std::vector<uint32_t> indices;
  for (PrimitiveShape shape : kShapes) {
    PrimitiveGeometry g = BuildPrimitiveGeometry(shape);
    const auto base = static_cast<uint32_t>(vertices.size());
    // Taken before this shape's indices are appended, so the size so far is its start: after 36
    // indices, byte 144.
    ranges_[Slot(shape)] = {static_cast<GLsizei>(g.indices.size()),
                            indices.size() * sizeof(uint32_t)};
    vertices.insert(vertices.end(), g.vertices.begin(), g.vertices.end());
    // Each shape numbers its vertices from 0; adding base points them at their place in the shared
    // array.
    for (uint32_t i : g.indices) indices.push_back(base + i);
  }

  vao_.Create();
  vertices_.Create();
  indices_.Create();
  glBindVertexArray(vao_.id());
  glBindBuffer(GL_ARRAY_BUFFER, vertices_.id());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(PrimitiveVertex)),
               vertices.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_.id());  // recorded in the vertex array
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
               indices.data(), GL_STATIC_DRAW);
  Attribute(kAttributePosition, 3, offsetof(PrimitiveVertex, position));
  Attribute(kAttributeNormal, 3, offsetof(PrimitiveVertex, normal));
  Attribute(kAttributeOutlineNormal, 3, offsetof(PrimitiveVertex, outlineNormal));
  // Two floats are read from part onward, so stretch must stay directly behind it in
  // PrimitiveVertex.
  Attribute(kAttributePartStretch, 2, offsetof(PrimitiveVertex, part));
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void PrimitiveMeshes::Draw(PrimitiveShape shape) const {
  const Range& r = ranges_[Slot(shape)];
  glDrawElements(GL_TRIANGLES, r.count, GL_UNSIGNED_INT,
                 reinterpret_cast<const void*>(r.byteOffset));
}

}  // namespace dz::desktop
