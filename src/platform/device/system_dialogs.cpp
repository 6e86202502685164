/*
 * Queues system dialogs and settles them one at a time on a single worker thread. Show appends to
 * queue_; the worker then records a toast, parks a dialog in waiting_ when the player is to
 * answer, or else calls its callback. AnswerWaiting moves a parked dialog back to queue_ with its
 * answer set, so the second pass delivers it instead of parking it again. mutex_ guards the queues
 * and flags, wake_ signals work or stopping, and idle_ signals a possible end to WaitUntilIdle.
 */
#include "platform/device/system_dialogs.h"

namespace dz {

namespace {
SystemDialogs* current = nullptr;
}

// worker_ is declared last in the class, so every member WorkerLoop touches is constructed before
// the thread starts.
SystemDialogs::SystemDialogs(AnswerRule rule)
    : rule_(std::move(rule)), worker_([this] { WorkerLoop(); }) {}

SystemDialogs::~SystemDialogs() {
  {
    std::lock_guard lock(mutex_);
    isStopping_ = true;
  }
  wake_.notify_all();
  worker_.join();
  if (current == this) current = nullptr;
}

SystemDialogs* SystemDialogs::Current() { return current; }
void SystemDialogs::SetCurrent(SystemDialogs* dialogs) { current = dialogs; }

void SystemDialogs::Show(SystemDialog dialog, OnAnswer onAnswer) {
  {
    std::lock_guard lock(mutex_);
    shown_.push_back(dialog);
    queue_.push_back(Pending{std::move(dialog), std::move(onAnswer), std::nullopt});
  }
  wake_.notify_all();
}

void SystemDialogs::WaitUntilIdle() {
  std::unique_lock lock(mutex_);
  // Dialogs parked in waiting_ do not count: this returns while the player still has one open.
  idle_.wait(lock, [this] { return queue_.empty() && !isBusy_; });
}

std::vector<SystemDialog> SystemDialogs::shown() const {
  std::lock_guard lock(mutex_);
  return shown_;
}

void SystemDialogs::SetAnsweredByPlayer(bool isAnsweredByPlayer) {
  std::lock_guard lock(mutex_);
  isAnsweredByPlayer_ = isAnsweredByPlayer;
}

std::optional<SystemDialog> SystemDialogs::Waiting() const {
  std::lock_guard lock(mutex_);
  if (waiting_.empty()) return std::nullopt;
  return waiting_.front().dialog;
}

bool SystemDialogs::AnswerWaiting(SystemDialogAnswer answer) {
  {
    std::lock_guard lock(mutex_);
    if (waiting_.empty()) return false;
    Pending delivery = std::move(waiting_.front());
    waiting_.pop_front();
    delivery.answer = std::move(answer);
    queue_.push_back(std::move(delivery));
  }
  wake_.notify_all();
  return true;
}

std::optional<SystemDialog> SystemDialogs::LastToast(int* count) const {
  std::lock_guard lock(mutex_);
  if (count) *count = toastCount_;
  return lastToast_;
}

void SystemDialogs::WorkerLoop() {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return isStopping_ || !queue_.empty(); });
    // Stopping wins over queued work: entries still in queue_ get no answer.
    if (isStopping_) return;
    Pending next = std::move(queue_.front());
    queue_.pop_front();
    if (next.dialog.kind == SystemDialogKind::Toast) {
      lastToast_ = next.dialog;
      ++toastCount_;
      idle_.notify_all();
      continue;
    }
    if (!next.answer && isAnsweredByPlayer_) {
      waiting_.push_back(std::move(next));
      idle_.notify_all();
      continue;
    }
    isBusy_ = true;
    // Unlocked so the callback can itself call Show without deadlocking; isBusy_ keeps
    // WaitUntilIdle blocked meanwhile, even with queue_ empty.
    lock.unlock();
    if (next.onAnswer) {
      next.onAnswer(next.answer ? *next.answer : rule_ ? rule_(next.dialog) : SystemDialogAnswer{});
    }
    lock.lock();
    isBusy_ = false;
    idle_.notify_all();
  }
}

}  // namespace dz
