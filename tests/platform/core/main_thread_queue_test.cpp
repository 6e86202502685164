/*
 * Checks that work posted from another thread waits for the next engine step and runs there in
 * posting order, and that a post made during that run waits one step more.
 */
#include "platform/core/main_thread_queue.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace dz
