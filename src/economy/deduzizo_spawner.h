// DeduzIzoSpawner: feeds the road. It works through an ordered list of categories, each an
// asset label: the label's templates are loaded, two instances of each are made ahead into
// the pool, and then one DeduzIzo is spawned at the road's start every spawnDelay seconds.
// It also hands out DeduzIzos for rival bases (random kind) and for restoring the player's
// base (kind by name, from the current category only).
#pragma once

#include <string>
#include <vector>

#include "platform/content/assets.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/routines.h"

namespace dz {

class PoolManager;

class DeduzIzoSpawner : public Component {
 public:
  struct Category {
    std::string label;
    static void Fields(FieldList<Category>& f) { f("label", &Category::label); }
  };

  std::vector<Category> categories;
  float spawnDelay = 2;  // seconds of game time; read once, at creation
  Ref<Transform> spawnPoint;
  Ref<Transform> endPoint;
  int collectsPerCategory = 10;
  Ref<PoolManager> pool;
  std::vector<Ref<GameObject>> currentPrefabs;
  int currentCategoryIndex = 0;
  int collectedCount = 0;
  RoutineHandle spawnRoutine;
  WaitForSeconds waitSpawn{0};
  AssetLoadHandle loadHandle;
  bool hasLoaded = false;

  static constexpr int kPrewarmPerTemplate = 2;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  Routine LoadCategory(Category category);
  Routine SpawnRoutine();
  void SpawnOne();
  GameObject* GetDeduzIzo2Spawn();
  GameObject* GetDeduzIzoByID(const std::string& id);
  void OnDeduzizoCollected();
  void AdvanceCategoryOrFinish();

  int spawnedCount() const { return spawned_; }

  static void Fields(FieldList<DeduzIzoSpawner>& f) {
    f("categories", &DeduzIzoSpawner::categories)("spawnDelay", &DeduzIzoSpawner::spawnDelay)(
        "spawnPoint", &DeduzIzoSpawner::spawnPoint)("endPoint", &DeduzIzoSpawner::endPoint)(
        "collectsPerCategory", &DeduzIzoSpawner::collectsPerCategory)(
        "currentCategoryIndex", &DeduzIzoSpawner::currentCategoryIndex);
  }

 private:
  GameObject* TakeFromPool(GameObject& prefab);
  void StopSpawning();
  void PlaceAtRoadStart(GameObject& deduzIzo) const;
  int spawned_ = 0;
};

}  // namespace dz
