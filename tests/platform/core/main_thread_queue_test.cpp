#include "platform/core/main_thread_queue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/engine.h"

namespace dz {
namespace {

TEST(MainThreadQueueTest, WorkersPostsRunInOrderAtTheStartOfTheNextFrame) {
  Engine engine;
  std::vector<int> ran;
  std::thread worker([&ran] {
    for (int i = 0; i < 3; ++i) MainThreadQueue::Post([&ran, i] { ran.push_back(i); });
  });
  // Joining here puts the worker's three posts ahead of the next one.
  worker.join();
  EXPECT_TRUE(ran.empty());  // nothing runs on the worker's thread
  MainThreadQueue::Post([&ran] { MainThreadQueue::Post([&ran] { ran.push_back(99); }); });
  engine.Step(1.0 / 60.0);
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));  // one posted while draining waits
  engine.Step(1.0 / 60.0);
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 99}));
}

// A post belongs to the engine running when it was made: a later engine, or one started
// inside it, never runs it, and an engine that ends drops its posts unrun.
TEST(MainThreadQueueTest, AnEnginesPostsNeverReachAnotherEngine) {
  std::vector<std::string> ran;
  auto post = [&ran](std::string name) {
    MainThreadQueue::Post([&ran, name] { ran.push_back(name); });
  };
  auto first = std::make_unique<Engine>();
  post("first's");
  const auto dropped = std::make_shared<int>();
  MainThreadQueue::Post([dropped] {});  // dropped with its closure when its engine ends
  first.reset();
  EXPECT_EQ(dropped.use_count(), 1);

  Engine outer;
  post("outer's");
  {
    Engine inner;
    post("inner's");
    inner.Step(1.0 / 60.0);
    EXPECT_EQ(ran, std::vector<std::string>{"inner's"});
    post("inner's, never run");
  }
  outer.Step(1.0 / 60.0);
  EXPECT_EQ(ran, (std::vector<std::string>{"inner's", "outer's"}));
  EXPECT_EQ(MainThreadQueue::PendingCount(), 0u);
}

}  // namespace
}  // namespace dz
