// PoolManager: a pool of inactive world objects, one first-in-first-out queue per template.
// PooledObject marks an instance with the template it was made from.
#pragma once

#include <deque>
#include <unordered_map>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/game_object.h"

namespace dz {

class PooledObject : public Component {
 public:
  Ref<GameObject> Prefab;
  static void Fields(FieldList<PooledObject>& f) { f("Prefab", &PooledObject::Prefab); }
};

class PoolManager : public Component {
 public:
  Ref<Transform> poolRoot;  // parent of pooled objects; the pool's own transform when unset
  // Idle instances kept per template. Each template's queue otherwise grows to the most of
  // its kind that were ever out at once, so over a long run the pool would come to hold
  // every kind's peak; a returned instance beyond this is destroyed instead.
  int maxPooledPerTemplate = 3;

  // An active instance: the oldest pooled one (re-parented under parent when given, local
  // pose kept), or a new one made under parent (the scene root when none).
  GameObject* Get(const GameObject& prefab, Transform* parent);
  // Deactivates the object and queues it under its template, standing as a new instance
  // would (the template's local pose under the pool); an object that did not come from a
  // pool, or one more than maxPooledPerTemplate, is destroyed.
  void Return(GameObject* object);
  // Fills the template's queue up to count inactive instances.
  void Prewarm(const GameObject& prefab, int count);
  // Destroys every pooled instance; instances out in the world are left alone.
  void Clear();

  int PooledCount(const GameObject& prefab) const;

  static void Fields(FieldList<PoolManager>& f) {
    f("poolRoot", &PoolManager::poolRoot)("maxPooledPerTemplate", &PoolManager::maxPooledPerTemplate);
  }

 private:
  using Queue = std::deque<Ref<GameObject>>;
  static uint64_t Key(const GameObject& prefab) {
    return (uint64_t{prefab.Id().index1} << 32) | prefab.Id().generation;
  }
  Transform& Root() { return poolRoot ? *poolRoot : transform(); }
  GameObject& Make(const GameObject& prefab, Transform* parent);

  std::unordered_map<uint64_t, Queue> pool;
};

}  // namespace dz
