#include "platform/core/main_thread_queue.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace dz {
namespace {

constexpr uint64_t kNoOwner = 0;  // posts made while no engine runs

struct Task {
  uint64_t owner;
  std::function<void()> run;
};

struct Queue {
  std::mutex mutex;
  std::vector<Task> pending;
  std::vector<uint64_t> owners;  // alive, oldest first; the last one receives the posts
  uint64_t lastOwner = kNoOwner;

  uint64_t Receiver() const { return owners.empty() ? kNoOwner : owners.back(); }

  // Takes the tasks of `owner` out, in posting order.
  std::vector<Task> TakeTasksOf(uint64_t owner) {
    std::vector<Task> taken;
    std::lock_guard lock(mutex);
    if (pending.empty()) return taken;
    const auto others = std::stable_partition(
        pending.begin(), pending.end(), [owner](const Task& t) { return t.owner != owner; });
    taken.assign(std::make_move_iterator(others), std::make_move_iterator(pending.end()));
    pending.erase(others, pending.end());
    return taken;
  }
};

Queue& TheQueue() {
  static Queue queue;
  return queue;
}

size_t RunTasksOf(uint64_t owner) {
  const std::vector<Task> batch = TheQueue().TakeTasksOf(owner);
  for (const Task& task : batch) task.run();  // outside the lock: a task may post again
  return batch.size();
}

}  // namespace

void MainThreadQueue::Post(std::function<void()> task) {
  Queue& queue = TheQueue();
  std::lock_guard lock(queue.mutex);
  queue.pending.push_back({queue.Receiver(), std::move(task)});
}

size_t MainThreadQueue::Drain() {
  Queue& queue = TheQueue();
  uint64_t receiver = kNoOwner;
  {
    std::lock_guard lock(queue.mutex);
    receiver = queue.Receiver();
  }
  return RunTasksOf(receiver);
}

size_t MainThreadQueue::PendingCount() {
  Queue& queue = TheQueue();
  std::lock_guard lock(queue.mutex);
  return queue.pending.size();
}

MainThreadQueue::Owner::Owner() {
  Queue& queue = TheQueue();
  std::lock_guard lock(queue.mutex);
  id_ = ++queue.lastOwner;
  queue.owners.push_back(id_);
}

MainThreadQueue::Owner::~Owner() {
  Queue& queue = TheQueue();
  {
    std::lock_guard lock(queue.mutex);
    std::erase(queue.owners, id_);
  }
  // Dropped unrun, and destroyed here outside the lock: a closure's captures may post as
  // they go.
  queue.TakeTasksOf(id_);
}

size_t MainThreadQueue::Owner::Drain() const { return RunTasksOf(id_); }

}  // namespace dz
