/*
 * Checks a pool that hands out instances of a template object and takes them back for reuse in
 * first-in, first-out order. Each instance carries a PooledObject marker that names its template,
 * and an object the pool did not make is destroyed on return. The template carries a hook
 * recorder, so a test can see which lifecycle calls an instance received.
 */
#include "economy/pool_manager.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "support/hook_recorder.h"

namespace dz {
namespace {

using test::HookRecorder;

class PoolManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The journal is static, so entries from an earlier test have to go before this one records.
    HookRecorder::Clear();
    prefab = &engine.CreateTemplateObject("Pip");
    prefab->AddComponent<HookRecorder>().label = "pip";
    pool = &engine.CreateObject("Pool").AddComponent<PoolManager>();
  }
  Engine engine;
  GameObject* prefab = nullptr;
  PoolManager* pool = nullptr;
};

TEST_F(PoolManagerTest, PrewarmedInstancesAreReusedOldestFirst) {
  pool->Prewarm(*prefab, 2);
  // The number is a target for the queue, not an amount to add, so the count stays 2 and does not
  // become 4.
  pool->Prewarm(*prefab, 2);  // already full
  EXPECT_EQ(pool->PooledCount(*prefab), 2);
  GameObject* first = pool->Get(*prefab, nullptr);
  GameObject* second = pool->Get(*prefab, nullptr);
  EXPECT_NE(first, second);
  EXPECT_TRUE(first->activeSelf());
  EXPECT_EQ(pool->PooledCount(*prefab), 0);
  EXPECT_EQ(first->GetComponent<PooledObject>()->Prefab.get(), prefab);

  // Returned in the opposite order to how they were handed out, so that a queue and a stack would
  // give different answers below.
  pool->Return(second);
  pool->Return(first);
  EXPECT_FALSE(first->activeSelf());
  EXPECT_EQ(&first->transform().parent()->gameObject(), &pool->gameObject());
  EXPECT_EQ(pool->Get(*prefab, nullptr), second);  // first in, first out
  GameObject& holder = engine.CreateObject("Holder");
  GameObject* again = pool->Get(*prefab, &holder.transform());
  EXPECT_EQ(again, first);
  EXPECT_EQ(again->transform().parent(), &holder.transform());
  EXPECT_EQ(engine.ObjectCount(), 5);  // template, pool, holder and the two instances
}

TEST_F(PoolManagerTest, AnEmptyQueueMakesANewMarkedInstance) {
  GameObject* made = pool->Get(*prefab, nullptr);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->transform().parent(), nullptr);
  EXPECT_EQ(made->GetComponent<PooledObject>()->Prefab.get(), prefab);
  // A single Awake and OnEnable pair belongs to the new instance; the template itself ran no
  // hooks.
  EXPECT_EQ(HookRecorder::Journal(), (std::vector<std::string>{"pip.Awake", "pip.OnEnable"}));
}

TEST_F(PoolManagerTest, ObjectsFromNowhereAreDestroyedAndClearLeavesThoseOutInTheWorld) {
  Ref<GameObject> stranger(engine.CreateObject("Stranger"));
  pool->Return(stranger.get());
  // Destruction shows only after a frame, and the Ref then tests false where a raw pointer would
  // dangle.
  engine.Step(1.0 / 60);
  EXPECT_FALSE(stranger);

  pool->Prewarm(*prefab, 3);
  // Taking one of the three leaves two in the queue, and those two are what Clear removes.
  Ref<GameObject> out(pool->Get(*prefab, nullptr));
  pool->Clear();
  engine.Step(1.0 / 60);
  EXPECT_EQ(pool->PooledCount(*prefab), 0);
  EXPECT_TRUE(out);
  EXPECT_EQ(engine.ObjectCount(), 3);  // template, pool and the one out in the world
  pool->Return(out.get());             // comes back to a fresh queue
  EXPECT_EQ(pool->PooledCount(*prefab), 1);
}

}  // namespace
}  // namespace dz
