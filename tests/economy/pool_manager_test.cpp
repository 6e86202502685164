/*
 * Runs PoolManager inside a real Engine and checks which instances it reuses, creates and
 * destroys. The fixture gives each test its own engine, one template carrying a HookRecorder, and
 * a pool on an object of its own. Tests move instances out with Get and back with Return, then
 * compare pointers, PooledCount and the engine's object count. Where destruction is expected, a
 * frame is stepped before the result is read.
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
    // The journal is static and outlives a fixture, so entries left by an earlier test would break
    // the exact comparison of hooks below.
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
  pool->Prewarm(*prefab, 2);  // already full
  // Prewarm's number is a level to fill up to, not an amount to add: two calls with 2 leave 2, not
  // 4.
  EXPECT_EQ(pool->PooledCount(*prefab), 2);
  GameObject* first = pool->Get(*prefab, nullptr);
  GameObject* second = pool->Get(*prefab, nullptr);
  EXPECT_NE(first, second);
  EXPECT_TRUE(first->activeSelf());
  EXPECT_EQ(pool->PooledCount(*prefab), 0);
  EXPECT_EQ(first->GetComponent<PooledObject>()->Prefab.get(), prefab);

  // Returned in the opposite order to how they were taken, so the next Get tells a queue (second)
  // from a stack (first).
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
  // The whole journal is compared, so the template itself must not have run any hooks.
  EXPECT_EQ(HookRecorder::Journal(), (std::vector<std::string>{"pip.Awake", "pip.OnEnable"}));
}

TEST_F(PoolManagerTest, ObjectsFromNowhereAreDestroyedAndClearLeavesThoseOutInTheWorld) {
  Ref<GameObject> stranger(engine.CreateObject("Stranger"));
  pool->Return(stranger.get());
  engine.Step(1.0 / 60);
  EXPECT_FALSE(stranger);

  // Three are pooled and one is taken, so Clear has two to destroy: 5 objects become 3.
  pool->Prewarm(*prefab, 3);
  Ref<GameObject> out(pool->Get(*prefab, nullptr));
  pool->Clear();
  engine.Step(1.0 / 60);
  EXPECT_EQ(pool->PooledCount(*prefab), 0);
  EXPECT_TRUE(out);
  EXPECT_EQ(engine.ObjectCount(), 3);  // template, pool and the one out in the world
  pool->Return(out.get());             // comes back to a fresh queue
  EXPECT_EQ(pool->PooledCount(*prefab), 1);
}

// A returned instance stands where a new one would, whatever its last life did to it: a
// DeduzIzo sold from a slot far from the pool must not come back offset by the slot's place.
TEST_F(PoolManagerTest, AReturnedInstanceTakesTheTemplatesPoseUnderThePool) {
  prefab->transform().set_localPosition({0, 0.5f, 0});
  pool->transform().set_position({-40, 0, 0});
  GameObject* pip = pool->Get(*prefab, nullptr);
  GameObject& slot = engine.CreateObject("Slot");
  slot.transform().set_position({-14, 0, -10.5f});
  pip->transform().SetParent(&slot.transform(), false);
  pip->transform().set_localEulerAngles({0, 90, 0});
  pip->transform().set_localScale({2, 2, 2});
  // Keeping the world pose writes the slot's place, x -14 and z -10.5, into the local position,
  // which Return must then replace.
  pip->transform().SetParent(nullptr, true);  // sold: detached where it stood

  pool->Return(pip);
  EXPECT_EQ(pip->transform().localPosition(), (Vec3{0, 0.5f, 0}));
  EXPECT_EQ(pip->transform().position(), (Vec3{-40, 0.5f, 0}));
  EXPECT_EQ(pip->transform().localRotation(), prefab->transform().localRotation());
  EXPECT_EQ(pip->transform().localScale(), (Vec3{1, 1, 1}));
}

TEST_F(PoolManagerTest, ThePoolKeepsAFewIdleInstancesPerTemplateAndDestroysTheRest) {
  std::vector<Ref<GameObject>> out;
  // All are taken before any goes back; returning inside this loop would hand out the same
  // instance again and never reach the limit.
  for (int i = 0; i < pool->maxPooledPerTemplate + 2; ++i) {
    out.emplace_back(pool->Get(*prefab, nullptr));
  }
  for (const Ref<GameObject>& instance : out) pool->Return(instance.get());
  engine.Step(1.0 / 60);
  EXPECT_EQ(pool->PooledCount(*prefab), pool->maxPooledPerTemplate);
  // The queue's count alone would not show surplus instances left alive outside it, so the
  // surviving Refs are counted too.
  int alive = 0;
  for (const Ref<GameObject>& instance : out) alive += instance ? 1 : 0;
  EXPECT_EQ(alive, pool->maxPooledPerTemplate);
}

}  // namespace
}  // namespace dz
