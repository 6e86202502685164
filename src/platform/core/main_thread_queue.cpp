/*
 * Closures collect in one mutex-guarded vector; a drain takes the whole batch under the lock and
 * runs it after release.
 */
#include "platform/core/main_thread_queue.h"

#include <mutex>
#include <utility>
#include <vector>

namespace dz {
namespace {

std::mutex& QueueMutex() {
  static std::mutex mutex;
  return mutex;
}
std::vector<std::function<void()>>& Pending() {
  static std::vector<std::function<void()>> pending;
  return pending;
}

}  // namespace

void MainThreadQueue::Post(std::function<void()> task) {
  std::lock_guard lock(QueueMutex());
  Pending().push_back(std::move(task));
}

size_t MainThreadQueue::Drain() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(QueueMutex());
    if (Pending().empty()) return 0;
    // The swap leaves the shared vector empty, so a task that posts adds to the next batch, not to
    // the vector being looped over.
    batch.swap(Pending());
  }
  for (auto& task : batch) task();  // outside the lock: a task may post again
  return batch.size();
}

size_t MainThreadQueue::PendingCount() {
  std::lock_guard lock(QueueMutex());
  return Pending().size();
}

}  // namespace dz
