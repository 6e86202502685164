/*
 * Turns a collider's fields and its object's lossy scale into the ColliderShape that the physics
 * world builds, and ties registration in that world to the component being enabled. Mesh geometry
 * takes a separate path: Shape carries only the scale, BuildTriangles supplies vertices and
 * indices when the world builds the shape, and a version counter marks each announced change. Code
 * that edits mesh fields directly must call MeshChanged afterwards, as the setters here do.
 */
#include "platform/physics/colliders.h"

#include <algorithm>
#include <cmath>

#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace dz {

namespace {

Vec3 Abs(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
float AxisOf(Vec3 v, Axis axis) { return axis == Axis::X ? v.x : (axis == Axis::Y ? v.y : v.z); }

}  // namespace

Collider::~Collider() {
  // The engine disables every component before destroying it, so this is a safety net.
  if (proxy_) {
    if (auto* world = gameObject().engine().FindService<PhysicsWorld>()) world->Unregister(*this);
  }
}

int Collider::layer() const { return gameObject().layer(); }
const std::string& Collider::tag() const { return gameObject().tag(); }
bool Collider::CompareTag(std::string_view tag) const { return gameObject().CompareTag(tag); }
Rigidbody* Collider::attachedRigidbody() const { return gameObject().GetComponent<Rigidbody>(); }

void Collider::OnEnable() { gameObject().engine().Service<PhysicsWorld>().Register(*this); }

void Collider::OnDisable() {
  // A lookup that may find nothing: without a physics world there is nothing to leave.
  if (auto* world = gameObject().engine().FindService<PhysicsWorld>()) world->Unregister(*this);
}

ColliderShape BoxCollider::Shape(Vec3 lossyScale) const {
  ColliderShape s;
  s.kind = ColliderShapeKind::Box;
  s.center = center;
  // Abs keeps the extents positive under mirrored scales: size 2 at scale -3 gives a half extent
  // of 3.
  s.halfExtents = Abs(Scale(size, lossyScale)) * 0.5f;
  return s;
}

ColliderShape SphereCollider::Shape(Vec3 lossyScale) const {
  const Vec3 a = Abs(lossyScale);
  ColliderShape s;
  s.kind = ColliderShapeKind::Sphere;
  s.center = center;
  // The largest scale wins, so the sphere stays round: radius 0.5 at scale (1, 2, -3) gives 1.5.
  s.radius = std::fabs(radius) * std::max({a.x, a.y, a.z});
  return s;
}

ColliderShape CapsuleCollider::Shape(Vec3 lossyScale) const {
  const Vec3 a = Abs(lossyScale);
  float crossScale = 0;
  for (Axis axis : {Axis::X, Axis::Y, Axis::Z}) {
    // Only the two axes across the capsule widen it; the scale along it goes into the height.
    if (axis != direction) crossScale = std::max(crossScale, AxisOf(a, axis));
  }
  ColliderShape s;
  s.kind = ColliderShapeKind::Capsule;
  s.center = center;
  s.axis = direction;
  s.radius = std::fabs(radius) * crossScale;
  // Never shorter than its two caps: radius 0.5 and height 2 along Y at scale (3, 1, 1) give
  // radius 1.5 and height 3, a plain sphere.
  s.height = std::max(std::fabs(height) * AxisOf(a, direction), 2 * s.radius);
  return s;
}

ColliderShape MeshCollider::Shape(Vec3 lossyScale) const {
  ColliderShape s;
  s.kind = ColliderShapeKind::Mesh;
  s.halfExtents = Abs(lossyScale);  // the mesh's scale, applied by Bullet
  return s;
}

void MeshCollider::MeshChanged() {
  // Counted even while inactive; only the immediate refresh below is skipped then.
  ++meshVersion_;
  if (!isActiveAndEnabled()) return;
  if (auto* world = gameObject().engine().FindService<PhysicsWorld>()) world->Refresh(*this);
}

void MeshCollider::SetMesh(std::vector<Vec3> newVertices, std::vector<int> newTriangles) {
  vertices = std::move(newVertices);
  triangles = std::move(newTriangles);
  MeshChanged();
}

void MeshCollider::AddBox(Vec3 boxCenter, Vec3 boxSize) {
  boxes.push_back(MeshBox{boxCenter, boxSize});
  MeshChanged();
}

void MeshCollider::SetFlatGround(float edgeLength, float y) {
  const float h = edgeLength * 0.5f;
  // Both triangles are wound so that their normals point to +y.
  SetMesh({{-h, y, -h}, {h, y, -h}, {h, y, h}, {-h, y, h}}, {0, 2, 1, 0, 3, 2});
}

void MeshCollider::BuildTriangles(std::vector<Vec3>& outVertices,
                                  std::vector<int>& outIndices) const {
  outVertices = vertices;
  outIndices = triangles;
  // Each box: eight corners, two triangles per face.
  static constexpr int kBoxFaces[12][3] = {{0, 1, 3}, {0, 3, 2}, {4, 6, 7}, {4, 7, 5},
                                           {0, 4, 5}, {0, 5, 1}, {2, 3, 7}, {2, 7, 6},
                                           {0, 2, 6}, {0, 6, 4}, {1, 5, 7}, {1, 7, 3}};
  for (const MeshBox& box : boxes) {
    // Box indices start after the vertices already there: with four mesh vertices, the first box
    // uses 4 to 11.
    const int base = static_cast<int>(outVertices.size());
    const Vec3 h = Abs(box.size) * 0.5f;
    for (int corner = 0; corner < 8; ++corner) {
      // The corner's bits pick the signs, 4 for x, 2 for y, 1 for z, so corner 5 is (+x, -y, +z);
      // kBoxFaces depends on this numbering.
      outVertices.push_back({box.center.x + ((corner & 4) ? h.x : -h.x),
                             box.center.y + ((corner & 2) ? h.y : -h.y),
                             box.center.z + ((corner & 1) ? h.z : -h.z)});
    }
    for (const auto& face : kBoxFaces) {
      for (int corner : face) outIndices.push_back(base + corner);
    }
  }
}

DZ_REGISTER_COMPONENT(BoxCollider);
DZ_REGISTER_COMPONENT(SphereCollider);
DZ_REGISTER_COMPONENT(CapsuleCollider);
DZ_REGISTER_COMPONENT(MeshCollider);

}  // namespace dz
