// Trigger pairs need only "do the two shapes overlap", never contact points: the narrow
// phase answers that itself for pairs of convex shapes instead of letting Bullet build
// contact manifolds (whose penetration depth search costs the most). Pairs with a mesh
// still go through Bullet's contact generation.
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <cmath>

#include "platform/physics/bullet_world.h"

namespace dz::physics_detail {

namespace {

// Two boxes overlap unless one of the 15 axes of the separating axis test parts them.
// Exact boxes, like Bullet's own box-box test (not rounded by the margin as GJK sees them).
bool BoxesOverlap(const btBoxShape& a, const btTransform& ta, const btBoxShape& b,
                  const btTransform& tb) {
  const btVector3 ha = a.getHalfExtentsWithMargin();
  const btVector3 hb = b.getHalfExtentsWithMargin();
  const btMatrix3x3& ra = ta.getBasis();
  const btMatrix3x3& rb = tb.getBasis();
  const btVector3 d = tb.getOrigin() - ta.getOrigin();
  btVector3 axesA[3], axesB[3];
  for (int i = 0; i < 3; ++i) {
    axesA[i] = ra.getColumn(i);
    axesB[i] = rb.getColumn(i);
  }
  auto separates = [&](const btVector3& axis) {
    const btScalar extentA = std::fabs(axis.dot(axesA[0])) * ha[0] +
                             std::fabs(axis.dot(axesA[1])) * ha[1] +
                             std::fabs(axis.dot(axesA[2])) * ha[2];
    const btScalar extentB = std::fabs(axis.dot(axesB[0])) * hb[0] +
                             std::fabs(axis.dot(axesB[1])) * hb[1] +
                             std::fabs(axis.dot(axesB[2])) * hb[2];
    return std::fabs(axis.dot(d)) > extentA + extentB;
  };
  for (int i = 0; i < 3; ++i) {
    if (separates(axesA[i]) || separates(axesB[i])) return false;
  }
  for (const btVector3& edgeA : axesA) {
    for (const btVector3& edgeB : axesB) {
      const btVector3 axis = edgeA.cross(edgeB);
      // Parallel edges: the face axes above have decided already.
      if (axis.length2() < 1e-10f) continue;
      if (separates(axis.normalized())) return false;
    }
  }
  return true;
}

// Convex shapes as Bullet's convex-convex test sees them: the core shapes (the box shrunk
// by its margin, the sphere's centre, the capsule's segment) grown by their margins.
bool ConvexShapesOverlap(const btConvexShape& a, const btTransform& ta, const btConvexShape& b,
                         const btTransform& tb) {
  if (a.getShapeType() == BOX_SHAPE_PROXYTYPE && b.getShapeType() == BOX_SHAPE_PROXYTYPE) {
    return BoxesOverlap(static_cast<const btBoxShape&>(a), ta, static_cast<const btBoxShape&>(b),
                        tb);
  }
  btGjkEpaSolver2::sResults result;
  const btVector3 guess = tb.getOrigin() - ta.getOrigin();
  if (btGjkEpaSolver2::Distance(&a, ta, &b, tb, guess, result)) {
    return result.distance <= a.getMargin() + b.getMargin();
  }
  // The cores intersect (or the search failed, which only happens when they touch).
  return true;
}

bool IsConvex(const btCollisionObject& object) { return object.getCollisionShape()->isConvex(); }

}  // namespace

void ProxyDispatcher::TriggerNearCallback(btBroadphasePair& pair, btCollisionDispatcher& base,
                                          const btDispatcherInfo& info) {
  auto& dispatcher = static_cast<ProxyDispatcher&>(base);
  const auto* objectA = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  const auto* objectB = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  const ColliderProxy* a = ProxyOf(objectA);
  const ColliderProxy* b = ProxyOf(objectB);
  // Two proxies are always a trigger pair (the broadphase filter sees to that).
  if (!a || !b || !IsConvex(*objectA) || !IsConvex(*objectB) || !dispatcher.overlaps) {
    defaultNearCallback(pair, base, info);
    return;
  }
  if (!ConvexShapesOverlap(*static_cast<const btConvexShape*>(objectA->getCollisionShape()),
                           objectA->getWorldTransform(),
                           *static_cast<const btConvexShape*>(objectB->getCollisionShape()),
                           objectB->getWorldTransform())) {
    return;
  }
  if (a->serial > b->serial) std::swap(a, b);
  dispatcher.overlaps->push_back(
      TriggerPair{a->serial, b->serial, a->collider, b->collider, a->isTrigger});
}

}  // namespace dz::physics_detail
