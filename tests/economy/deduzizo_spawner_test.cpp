/*
 * Drives the spawner inside the small economy scene: a label load delivers templates, the pool is
 * filled from them, a timer takes objects out, and enough collections end the category. Tests
 * start from Build, which waits for the load, except the two that look at the time before
 * delivery; those construct the scene themselves and step it by hand. A spawn delay of 1000 keeps
 * the timer out of tests that create objects directly.
 */
#include "economy/deduzizo_spawner.h"

#include <gtest/gtest.h>

#include "economy/economy_scene.h"
#include "platform/foundation/log.h"

namespace dz {
namespace {

using test::EconomyOptions;
using test::EconomyScene;

class DeduzIzoSpawnerTest : public test::EconomyTest {
 protected:
  static EconomyOptions With(std::vector<std::string> categories, float spawnDelay = 2) {
    EconomyOptions o;
    o.categories = std::move(categories);
    o.spawnDelay = spawnDelay;
    return o;
  }
  // The kind must be one of the scene's templates, because operator[] adds a null entry for an
  // unknown name and the result is dereferenced at once.
  int Pooled(EconomyScene& s, const char* kind) { return s.pool->PooledCount(*s.templates[kind]); }
  std::vector<std::string> CurrentKinds(EconomyScene& s) {
    std::vector<std::string> names;
    for (const Ref<GameObject>& t : s.spawner->currentPrefabs) names.push_back(t->name());
    return names;
  }
};

// Ends its spawner in the frame the spawner asked for its label, before the delivery.
class SpawnerEnder : public Component {
 public:
  Ref<DeduzIzoSpawner> target;
  AssetLoadHandle seen;
  void Update() override {
    // The reference yields null once the spawner is gone, so later updates do nothing and the
    // stored handle stays as it was.
    if (DeduzIzoSpawner* s = target.get()) {
      // Copied before the destroy, since the test reads the handle after its owner has been freed.
      seen = s->loadHandle;
      Destroy(&s->gameObject());
    }
  }
};

TEST_F(DeduzIzoSpawnerTest, PrewarmsTwoPerTemplateAndSpawnsOneIntervalAfterTheLoad) {
  EconomyScene& s = Build(With({"Common"}));
  EXPECT_EQ(CurrentKinds(s), (std::vector<std::string>{"Pip", "Lirili", "Zorbo"}));
  // Three kinds at two each make 6. The loop below also pins the split, which the sum alone would
  // not.
  EXPECT_EQ(Pooled(s, "Pip") + Pooled(s, "Lirili") + Pooled(s, "Zorbo"), 6);
  for (const Ref<GameObject>& t : s.spawner->currentPrefabs)
    EXPECT_EQ(Pooled(s, t->name().c_str()), 2);
  const int objects = s.engine().ObjectCount();

  // With a delay of 2 the checks fall at about 1.95, 2.05 and 4.05 s after the load. The 0.05 s
  // margins are about three frames of 1/60 s, enough to absorb frame rounding.
  s.RunFor(1.95);
  EXPECT_EQ(s.spawner->spawnedCount(), 0);
  s.RunFor(0.1);
  EXPECT_EQ(s.spawner->spawnedCount(), 1);
  s.RunFor(2);
  EXPECT_EQ(s.spawner->spawnedCount(), 2);
  EXPECT_EQ(s.engine().ObjectCount(), objects);  // the pool served both
}

TEST_F(DeduzIzoSpawnerTest, ThePoolIsReusedOldestFirstAndGrowsOnlyWhenEmpty) {
  // Only Pip carries the label Solo, so the pool holds exactly two objects and each spawn has to
  // take a Pip.
  EconomyScene& s = Build(With({"Solo"}, 1000));
  const int objects = s.engine().ObjectCount();
  s.spawner->SpawnOne();
  s.spawner->SpawnOne();
  EXPECT_EQ(Pooled(s, "Pip"), 0);
  EXPECT_EQ(s.engine().ObjectCount(), objects);
  s.spawner->SpawnOne();  // a third one is made: an object and its label
  EXPECT_EQ(s.engine().ObjectCount(), objects + 2);

  std::vector<DeduzIzoController*> out = s.engine().FindObjectsOfType<DeduzIzoController>();
  ASSERT_EQ(out.size(), 3u);
  // Returned against list order on purpose: a pool that picked the last one back, or went by list
  // position, would wake out[0] and fail the checks below.
  s.pool->Return(&out[1]->gameObject());
  s.pool->Return(&out[0]->gameObject());
  s.spawner->SpawnOne();
  EXPECT_TRUE(out[1]->gameObject().activeSelf());  // first back, first out
  EXPECT_FALSE(out[0]->gameObject().activeSelf());
  EXPECT_TRUE(out[1]->IsRoaming());
  EXPECT_EQ(out[1]->transform().position(), s.roadStart->position());
}

TEST_F(DeduzIzoSpawnerTest, LookupByNameSearchesTheCurrentCategoryOnly) {
  // Build would run until the templates are there, so the scene is made directly to catch the
  // spawner before its first frame.
  scene.emplace(world, With({"Common"}, 1000));
  EconomyScene& s = *scene;
  LogCapture log;
  EXPECT_EQ(s.spawner->GetDeduzIzoByID("Pip"), nullptr);  // nothing loaded yet
  s.Step(2);
  ASSERT_EQ(s.spawner->currentPrefabs.size(), 3u);

  struct Case {
    const char* id;
    bool found;
    const char* warning;  // nullptr: no line at all
  };
  // An empty id is refused silently, while an unknown one leaves a warning. Names are
  // case-sensitive, and a template that exists in the library but lies under another label does
  // not count.
  const Case cases[] = {
      {"", false, nullptr},
      {"Ghost", false, "DeduzIzoSpawner: No prefab found for ID Ghost"},
      {"Brr", false, "DeduzIzoSpawner: No prefab found for ID Brr"},  // another category's
      {"zorbo", false, "DeduzIzoSpawner: No prefab found for ID zorbo"},
      {"Zorbo", true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // Without this, a warning from an earlier case would break the silent cases after it.
    log.Clear();
    GameObject* made = s.spawner->GetDeduzIzoByID(c.id);
    EXPECT_EQ(made != nullptr, c.found);
    if (c.warning) {
      EXPECT_TRUE(log.Contains(LogLevel::Warning, c.warning));
    } else {
      EXPECT_EQ(log.Count("DeduzIzoSpawner"), 0);
    }
    if (!made) continue;
    EXPECT_EQ(made->GetComponent<DeduzIzoController>()->deduzIzoStats->displayName, c.id);
    EXPECT_TRUE(made->activeSelf());
    EXPECT_EQ(made->transform().parent(), &s.spawner->transform());
    EXPECT_EQ(made->transform().position(), s.roadStart->position());
    EXPECT_EQ(made->GetComponent<DeduzIzoController>()->currentState, nullptr);  // the caller's job
  }
}

TEST_F(DeduzIzoSpawnerTest, AnEmptyLabelWarnsAndTheNextCategoryTakesOver) {
  LogCapture log;
  // No template carries the label Nothing, so its load ends with zero prefabs and the index moves
  // from 0 to 1 without any collection.
  EconomyScene& s = Build(With({"Nothing", "Rare"}));
  s.Step(2);
  EXPECT_TRUE(
      log.Contains(LogLevel::Warning, "DeduzIzoSpawner: Label 'Nothing' returned 0 prefabs."));
  EXPECT_EQ(s.spawner->currentCategoryIndex, 1);
  EXPECT_EQ(CurrentKinds(s), (std::vector<std::string>{"Tralala", "Brr"}));
  EXPECT_EQ(Pooled(s, "Tralala") + Pooled(s, "Brr"), 4);
  // One delay of 2 s plus a little slack: the new category has to start its own timer.
  ASSERT_TRUE(s.RunUntil([&] { return s.spawner->spawnedCount() == 1; }, 2.1));

  // Collections finish the last category: the road stays empty, the walkers walk on.
  for (int i = 0; i < s.spawner->collectsPerCategory; ++i) s.spawner->OnDeduzizoCollected();
  EXPECT_TRUE(log.Contains("Category Rare complete!"));
  EXPECT_TRUE(log.Contains("All categories completed!"));
  DeduzIzoController* walker = s.engine().FindObjectOfType<DeduzIzoController>();
  ASSERT_NE(walker, nullptr);
  const Vec3 before = walker->transform().position();
  // Four seconds cover two spawn intervals, so a count still at 1 shows that the timer has
  // stopped, while the distance check shows that the walker has not.
  s.RunFor(4);
  EXPECT_EQ(s.spawner->spawnedCount(), 1);
  EXPECT_GT(test::HorizontalDistance(walker->transform().position(), before), 3);
}

TEST_F(DeduzIzoSpawnerTest, WithoutCategoriesItWarnsAndTheRoadStaysEmpty) {
  LogCapture log;
  // No template can arrive here, so the wait inside Build runs out after its one second and
  // returns normally. The five seconds below then cover two further intervals.
  EconomyScene& s = Build(With({}));
  s.RunFor(5);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "DeduzIzoSpawner: No categories configured."));
  EXPECT_EQ(s.spawner->spawnedCount(), 0);
  EXPECT_FALSE(s.spawner->loadHandle.IsValid());
}

TEST_F(DeduzIzoSpawnerTest, ALoadStillRunningIsReleasedWhenTheSpawnerGoes) {
  scene.emplace(world, With({"Common"}));
  EconomyScene& s = *scene;
  auto& ender = s.engine().CreateObject("Ender").AddComponent<SpawnerEnder>();
  ender.target = s.spawner;
  s.Step();  // the spawner asks, the ender ends it, the end of the frame frees it
  ASSERT_TRUE(ender.seen.IsValid());
  // The copied handle reports the release, so ending the spawner has cancelled the request itself
  // and not just dropped a reference to it.
  EXPECT_EQ(ender.seen.Status(), AssetLoadStatus::Released);
  s.Step(2);  // no delivery reaches the freed spawner
  EXPECT_EQ(ender.seen.DeliveredCount(), 0);
}

}  // namespace
}  // namespace dz
