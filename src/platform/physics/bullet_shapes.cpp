// The Bullet shape behind each kind of collider, rebuilt when its description changes.
#include <algorithm>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "platform/foundation/log.h"
#include "platform/physics/bullet_world.h"
#include "platform/physics/colliders.h"

namespace dz::physics_detail {

bool WorldImpl::BuildShape(ColliderProxy& proxy, const ColliderShape& shape) {
  static constexpr float kMinSize = 1e-4f;  // metres; degenerate sizes are raised to it
  auto atLeastMin = [](Vec3 v) {
    return btVector3(std::max(v.x, kMinSize), std::max(v.y, kMinSize), std::max(v.z, kMinSize));
  };
  std::unique_ptr<btCollisionShape> made;
  // Mesh data Bullet reads in place; swapped in together with the shape.
  std::vector<btScalar> meshVertices;
  std::vector<int> meshIndices;
  std::unique_ptr<btTriangleIndexVertexArray> meshArrays;
  switch (shape.kind) {
    case ColliderShapeKind::Box: {
      const btVector3 half = atLeastMin(shape.halfExtents);
      auto box = std::make_unique<btBoxShape>(half);
      // Bullet rounds a box's edges by its margin: keep it small against thin boxes.
      box->setMargin(std::min(0.04f, 0.1f * half[half.minAxis()]));
      made = std::move(box);
      break;
    }
    case ColliderShapeKind::Sphere:
      made = std::make_unique<btSphereShape>(std::max(shape.radius, kMinSize));
      break;
    case ColliderShapeKind::Capsule: {
      const float r = std::max(shape.radius, kMinSize);
      const float cylinder = std::max(shape.height - 2 * r, 0.0f);
      if (shape.axis == Axis::X) {
        made = std::make_unique<btCapsuleShapeX>(r, cylinder);
      } else if (shape.axis == Axis::Z) {
        made = std::make_unique<btCapsuleShapeZ>(r, cylinder);
      } else {
        made = std::make_unique<btCapsuleShape>(r, cylinder);
      }
      break;
    }
    case ColliderShapeKind::Mesh: {
      auto* mesh = dynamic_cast<MeshCollider*>(proxy.collider);
      if (!mesh) return false;
      std::vector<Vec3> vertices;
      mesh->BuildTriangles(vertices, meshIndices);
      const std::string& name = proxy.collider->name();
      if (meshIndices.empty()) return false;  // waits for its triangles (MeshChanged)
      if (meshIndices.size() % 3 != 0) {
        Log::Error(
            fmt::format("MeshCollider on '{}' has {} triangle indices, not a multiple of 3; it is "
                        "left out of the physics world",
                        name, meshIndices.size()));
        return false;
      }
      for (int index : meshIndices) {
        if (index < 0 || index >= static_cast<int>(vertices.size())) {
          Log::Error(
              fmt::format("MeshCollider on '{}' names vertex {} of {}; it is left out of the "
                          "physics world",
                          name, index, vertices.size()));
          return false;
        }
      }
      meshVertices.reserve(vertices.size() * 3);
      for (Vec3 v : vertices) meshVertices.insert(meshVertices.end(), {v.x, v.y, v.z});
      meshArrays = std::make_unique<btTriangleIndexVertexArray>(
          static_cast<int>(meshIndices.size() / 3), meshIndices.data(),
          3 * static_cast<int>(sizeof(int)), static_cast<int>(vertices.size()), meshVertices.data(),
          3 * static_cast<int>(sizeof(btScalar)));
      auto bvh = std::make_unique<btBvhTriangleMeshShape>(meshArrays.get(), true);
      const btVector3 scale = atLeastMin(shape.halfExtents);  // the mesh's scale
      if (scale != btVector3(1, 1, 1)) bvh->setLocalScaling(scale);
      proxy.meshVersion = mesh->meshVersion();
      made = std::move(bvh);
      break;
    }
  }
  // The old shape goes at the end of this function, after the body (if any) stopped
  // pointing at it; the old mesh arrays go after the old shape.
  std::swap(meshVertices, proxy.meshVertices);
  std::swap(meshIndices, proxy.meshIndices);
  std::swap(meshArrays, proxy.meshArrays);
  std::unique_ptr<btCollisionShape> oldShape = std::move(proxy.shape);
  proxy.shape = std::move(made);
  proxy.built = shape;
  proxy.object.setCollisionShape(proxy.shape.get());
  if (oldShape) {
    // Cached pair algorithms were made for the old shape.
    if (btBroadphaseProxy* handle = proxy.object.getBroadphaseHandle()) {
      broadphase.getOverlappingPairCache()->cleanProxyFromPairs(handle, &dispatcher);
    }
    if (proxy.body) RebuildCompound(*proxy.body);
  }
  return true;
}

}  // namespace dz::physics_detail
