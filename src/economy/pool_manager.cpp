#include "economy/pool_manager.h"

#include "platform/core/component_registry.h"
#include "platform/core/engine.h"

namespace dz {

GameObject& PoolManager::Make(const GameObject& prefab, Transform* parent) {
  GameObject& made = *Instantiate(prefab, parent);
  PooledObject* marker = made.GetComponent<PooledObject>();
  if (!marker) marker = &made.AddComponent<PooledObject>();
  // Written even when the copy already carries a marker, because a copied marker need not name
  // this template.
  marker->Prefab = Ref<GameObject>(const_cast<GameObject*>(&prefab));
  return made;
}

GameObject* PoolManager::Get(const GameObject& prefab, Transform* parent) {
  Queue& queue = pool[Key(prefab)];
  GameObject* instance = nullptr;
  // With two destroyed entries ahead of a live one, all three are popped and the live one is used.
  // If none is live, the queue ends empty and a new instance is made.
  while (!queue.empty() && !instance) {
    instance = queue.front().get();  // skips instances destroyed while pooled
    queue.pop_front();
  }
  if (instance) {
    if (parent) instance->transform().SetParent(parent, false);
  } else {
    instance = &Make(prefab, parent);
  }
  instance->SetActive(true);
  return instance;
}

void PoolManager::Return(GameObject* object) {
  if (!object) return;
  object->SetActive(false);
  PooledObject* marker = object->GetComponent<PooledObject>();
  GameObject* prefab = marker ? marker->Prefab.get() : nullptr;
  if (!prefab || PooledCount(*prefab) >= maxPooledPerTemplate) {
    Destroy(object);
    return;
  }
  // Back under the pool as a new instance stands there: the template's local pose. Kept as
  // it was, the pose of its last life (a slot's place in the world) would become an offset
  // from the pool and put it off the navigation mesh, where its agent could not rejoin
  // when it is handed out again.
  Transform& t = object->transform();
  t.SetParent(&Root(), false);
  const Transform& original = prefab->transform();
  t.set_localPosition(original.localPosition());
  t.set_localRotation(original.localRotation());
  t.set_localScale(original.localScale());
  pool[Key(*prefab)].push_back(Ref<GameObject>(object));
}

void PoolManager::Prewarm(const GameObject& prefab, int count) {
  Queue& queue = pool[Key(prefab)];
  // A queue of 3 with count 5 gains 2; a count at or below the present size makes nothing.
  while (static_cast<int>(queue.size()) < count) {
    GameObject& made = Make(prefab, &Root());
    made.SetActive(false);
    pool[Key(prefab)].push_back(Ref<GameObject>(made));
  }
}

void PoolManager::Clear() {
  for (auto& [key, queue] : pool) {
    for (const Ref<GameObject>& pooled : queue) Destroy(pooled.get());
  }
  pool.clear();
}

int PoolManager::PooledCount(const GameObject& prefab) const {
  auto it = pool.find(Key(prefab));
  if (it == pool.end()) return 0;
  int n = 0;
  // Entries destroyed while pooled are not counted, so the result can be lower than the queue's
  // length.
  for (const auto& pooled : it->second) n += pooled ? 1 : 0;
  return n;
}

DZ_REGISTER_COMPONENT(PooledObject);
DZ_REGISTER_COMPONENT(PoolManager);

}  // namespace dz
