/*
 * Packs the primitives into one CPU list of vertices and one of indices, and draws each as a count
 * and a byte offset into the shared index buffer. Create must run first: it fills those lists,
 * records the vertex layout and uploads. The lists are kept afterwards, because a later Sync
 * refills both buffers from them with the cache's smooth meshes appended. Draw and DrawSmooth only
 * pick a range and rely on the caller having bound the vertex array.
 */
#include "platform/desktop/render/primitive_meshes.h"

#include <cstddef>
#include <vector>

namespace dz::desktop {
namespace {

// The order is free, since each range is stored under Slot(shape), but every value here must stay
// below kPrimitiveShapeCount to index the range arrays.
constexpr PrimitiveShape kShapes[kPrimitiveShapeCount] = {
    PrimitiveShape::Box, PrimitiveShape::Sphere, PrimitiveShape::Capsule, PrimitiveShape::Cylinder,
    PrimitiveShape::Plane};

// Records into the bound vertex array and takes its data from the buffer bound to GL_ARRAY_BUFFER
// at this moment, so both must be bound before the call.
void Attribute(GLuint location, GLint components, size_t offset) {
  glEnableVertexAttribArray(location);
  glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, sizeof(PrimitiveVertex),
                        reinterpret_cast<const void*>(offset));
}

}  // namespace

void PrimitiveMeshes::Create() {
  auto add = [this](const PrimitiveGeometry& g) {
    const auto base = static_cast<uint32_t>(primitiveVertices_.size());
    // Taken before the indices are appended, so that the offset marks where this shape starts:
    // after 300 earlier indices it is 1200 bytes.
    const Range range{static_cast<GLsizei>(g.indices.size()),
                      primitiveIndices_.size() * sizeof(uint32_t)};
    primitiveVertices_.insert(primitiveVertices_.end(), g.vertices.begin(), g.vertices.end());
    // A shape's indices count from its own first vertex; adding base moves them to its place in
    // the shared list.
    for (uint32_t i : g.indices) primitiveIndices_.push_back(base + i);
    return range;
  };
  for (PrimitiveShape shape : kShapes) {
    ranges_[Slot(shape)] = add(BuildPrimitiveGeometry(shape));
    coarseRanges_[Slot(shape)] = add(BuildPrimitiveGeometry(shape, /*coarse=*/true));
    if (HasOnePaintBuild(shape)) onePaintRanges_[Slot(shape)] = add(BuildOnePaintGeometry(shape));
  }
  vao_.Create();
  vertices_.Create();
  indices_.Create();
  glBindVertexArray(vao_.id());
  glBindBuffer(GL_ARRAY_BUFFER, vertices_.id());
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices_.id());  // recorded in the vertex array
  Attribute(kAttributePosition, 3, offsetof(PrimitiveVertex, position));
  Attribute(kAttributeNormal, 3, offsetof(PrimitiveVertex, normal));
  Attribute(kAttributeOutlineNormal, 3, offsetof(PrimitiveVertex, outlineNormal));
  // Two floats from part onwards also read stretch, so the two fields must stay neighbours in
  // PrimitiveVertex.
  Attribute(kAttributePartStretch, 2, offsetof(PrimitiveVertex, part));
  // Unbound before any buffer, as the vertex array would otherwise record a change of its index
  // buffer.
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  Upload(nullptr);
}

void PrimitiveMeshes::Sync(const SmoothMeshCache& cache) {
  if (static_cast<size_t>(cache.size()) != smoothRanges_.size()) Upload(&cache);
}

// The primitives always come first, so their ranges stay right whatever the cache adds. With 1000
// primitive indices, a smooth mesh at firstIndex 20 starts at byte (1000 + 20) * 4 = 4080.
void PrimitiveMeshes::Upload(const SmoothMeshCache* cache) {
  std::vector<PrimitiveVertex> vertices = primitiveVertices_;
  std::vector<uint32_t> indices = primitiveIndices_;
  smoothRanges_.clear();
  if (cache) {
    const auto base = static_cast<uint32_t>(vertices.size());
    const size_t firstIndex = indices.size();
    vertices.insert(vertices.end(), cache->vertices().begin(), cache->vertices().end());
    for (uint32_t i : cache->indices()) indices.push_back(base + i);
    for (int id = 0; id < cache->size(); ++id) {
      const SmoothMeshCache::Range& r = cache->range(id);
      smoothRanges_.push_back({static_cast<GLsizei>(r.count),
                               (firstIndex + r.firstIndex) * sizeof(uint32_t)});
    }
  }
  // Brings the index buffer's binding with it. Refilling keeps the buffers' names, so the recorded
  // attributes stay valid.
  glBindVertexArray(vao_.id());
  glBindBuffer(GL_ARRAY_BUFFER, vertices_.id());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(PrimitiveVertex)),
               vertices.data(), GL_STATIC_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
               indices.data(), GL_STATIC_DRAW);
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// One paint wins over the level of detail. Smooth has no range here and goes through DrawSmooth.
void PrimitiveMeshes::Draw(PrimitiveShape shape, int detail, bool isOnePaint) const {
  const Range& r = (isOnePaint && HasOnePaintBuild(shape) ? onePaintRanges_
                    : detail > 0                         ? coarseRanges_
                                                         : ranges_)[Slot(shape)];
  glDrawElements(GL_TRIANGLES, r.count, GL_UNSIGNED_INT,
                 reinterpret_cast<const void*>(r.byteOffset));
}

void PrimitiveMeshes::DrawSmooth(int id) const {
  // A negative id, or one that Sync has not uploaded yet, draws nothing.
  if (id < 0 || static_cast<size_t>(id) >= smoothRanges_.size()) return;
  const Range& r = smoothRanges_[static_cast<size_t>(id)];
  glDrawElements(GL_TRIANGLES, r.count, GL_UNSIGNED_INT,
                 reinterpret_cast<const void*>(r.byteOffset));
}

}  // namespace dz::desktop
