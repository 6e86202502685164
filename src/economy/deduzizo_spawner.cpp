/*
 * Supplies the road through a chain of routines: LoadCategory swaps the templates and refills the
 * pool, then SpawnRoutine calls SpawnOne after each delay. Collections reported through
 * OnDeduzizoCollected count towards a quota, and meeting it moves the index on and starts the next
 * load. The timed spawns and the two getters draw on the same currentPrefabs, so the getters
 * return null while a new category has delivered nothing yet.
 */
#include "economy/deduzizo_spawner.h"

#include <fmt/format.h>

#include "economy/deduzizo_controller.h"
#include "economy/pool_manager.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/foundation/log.h"
#include "platform/foundation/random.h"

namespace dz {

DZ_REGISTER_COMPONENT(DeduzIzoSpawner);

void DeduzIzoSpawner::Awake() {
  pool = Ref<PoolManager>(GetComponent<PoolManager>());
  waitSpawn = WaitForSeconds{spawnDelay};
}

void DeduzIzoSpawner::Start() {
  if (categories.empty()) {
    Log::Warning("DeduzIzoSpawner: No categories configured.");
    return;
  }
  if (currentCategoryIndex < 0 || currentCategoryIndex >= static_cast<int>(categories.size())) {
    Log::Warning("DeduzIzoSpawner: category index out of range; nothing to spawn.");
    return;
  }
  StartRoutine(LoadCategory(categories[currentCategoryIndex]));
}

// A load still running is released too: its callbacks would reach a spawner that is gone.
void DeduzIzoSpawner::OnDestroy() {
  if (loadHandle.IsValid()) loadHandle.Release();
}

void DeduzIzoSpawner::StopSpawning() {
  if (!spawnRoutine.IsNone()) StopRoutine(spawnRoutine);
  spawnRoutine = {};
}

// The category is taken by value because the routine suspends: its copy lives in the coroutine
// frame, whatever happens to the caller's list. Spawning stops before the pool and the templates
// are cleared, so no timed spawn falls in between.
Routine DeduzIzoSpawner::LoadCategory(Category category) {
  StopSpawning();
  if (loadHandle.IsValid()) loadHandle.Release();  // also one still delivering
  hasLoaded = false;
  if (PoolManager* p = pool.get()) p->Clear();
  currentPrefabs.clear();
  collectedCount = 0;

  loadHandle = Assets::LoadAssetsAsync(
      category.label, [this](GameObject& prefab) { currentPrefabs.emplace_back(&prefab); });
  co_await loadHandle;

  hasLoaded = true;
  // A label without templates is passed over at once; nothing could spawn from it, so its quota
  // could not be met from the road.
  if (currentPrefabs.empty()) {
    Log::Warning("DeduzIzoSpawner: Label '" + category.label + "' returned 0 prefabs.");
    AdvanceCategoryOrFinish();
    co_return;
  }
  if (PoolManager* p = pool.get()) {
    for (const Ref<GameObject>& prefab : currentPrefabs) {
      if (GameObject* t = prefab.get()) p->Prewarm(*t, kPrewarmPerTemplate);
    }
  }
  spawnRoutine = StartRoutine(SpawnRoutine());
}

// Waits before spawning, so with a delay of 2 the first one appears about 2 seconds after loading
// finishes. The loop has no exit of its own; StopSpawning ends it.
Routine DeduzIzoSpawner::SpawnRoutine() {
  while (true) {
    co_await waitSpawn;
    SpawnOne();
  }
}

// Gives null without a pool. The object comes back neither placed nor initialised; SpawnOne does
// both, while callers of the getters have to call the controller's initialisation themselves.
GameObject* DeduzIzoSpawner::TakeFromPool(GameObject& prefab) {
  PoolManager* p = pool.get();
  if (!p) return nullptr;
  GameObject* deduzIzo = p->Get(prefab, nullptr);
  deduzIzo->transform().SetParent(&transform(), true);
  return deduzIzo;
}

// spawnPoint must be set: it is dereferenced unchecked, and both callers test it first.
void DeduzIzoSpawner::PlaceAtRoadStart(GameObject& deduzIzo) const {
  const Transform& start = *spawnPoint.get();
  deduzIzo.transform().SetPositionAndRotation(start.position(), start.rotation());
}

void DeduzIzoSpawner::SpawnOne() {
  if (currentPrefabs.empty() || !spawnPoint) return;
  GameObject* prefab = currentPrefabs[Random::Range(0, static_cast<int>(currentPrefabs.size()))].get();
  if (!prefab) return;
  GameObject* deduzIzo = TakeFromPool(*prefab);
  if (!deduzIzo) return;
  // Placed before Initialize, so the object already stands at the road's start when it is given
  // the road's end.
  PlaceAtRoadStart(*deduzIzo);
  DeduzIzoController* controller = deduzIzo->GetComponent<DeduzIzoController>();
  if (!controller) controller = &deduzIzo->AddComponent<DeduzIzoController>();
  controller->Initialize(this, prefab, pool.get(), endPoint.get());
  ++spawned_;
  Log::Message(fmt::format("DeduzIzoSpawner: spawned {} (#{})", deduzIzo->name(), spawned_));
}

GameObject* DeduzIzoSpawner::GetDeduzIzo2Spawn() {
  if (currentPrefabs.empty()) return nullptr;
  GameObject* prefab = currentPrefabs[Random::Range(0, static_cast<int>(currentPrefabs.size()))].get();
  return prefab ? TakeFromPool(*prefab) : nullptr;
}

// Matches the display name on the template's own controller, passing over templates without a
// controller or a kind.
GameObject* DeduzIzoSpawner::GetDeduzIzoByID(const std::string& id) {
  if (id.empty() || currentPrefabs.empty()) return nullptr;
  for (const Ref<GameObject>& ref : currentPrefabs) {
    GameObject* prefab = ref.get();
    if (!prefab) continue;
    const auto* controller = prefab->GetComponent<DeduzIzoController>();
    if (!controller || !controller->deduzIzoStats || controller->deduzIzoStats->displayName != id) {
      continue;
    }
    GameObject* deduzIzo = TakeFromPool(*prefab);
    if (deduzIzo && spawnPoint) PlaceAtRoadStart(*deduzIzo);
    return deduzIzo;
  }
  Log::Warning("DeduzIzoSpawner: No prefab found for ID " + id);
  return nullptr;
}

void DeduzIzoSpawner::OnDeduzizoCollected() {
  // After the last category the index equals categories.size(), and reading the label below would
  // run past the end.
  if (currentCategoryIndex >= static_cast<int>(categories.size())) return;  // all done
  ++collectedCount;
  // With a quota of 10, the tenth collection gets past this test.
  if (collectedCount < collectsPerCategory) return;
  Log::Message("Category " + categories[currentCategoryIndex].label + " complete!");
  AdvanceCategoryOrFinish();
}

void DeduzIzoSpawner::AdvanceCategoryOrFinish() {
  StopSpawning();
  ++currentCategoryIndex;
  if (currentCategoryIndex < static_cast<int>(categories.size())) {
    StartRoutine(LoadCategory(categories[currentCategoryIndex]));
  } else {
    Log::Message("All categories completed!");
  }
}

}  // namespace dz
