// SystemDialogs: the operating system's own toast, alert, confirm and prompt dialogs. On a
// phone they are built and answered on the system's UI thread; here one worker thread
// stands for it. Without a player to press their buttons (headless runs, tests), each dialog
// is answered by the answer rule given at creation, on that thread, as the system would.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace dz {

enum class SystemDialogKind { Toast, Alert, Confirm, Prompt };

struct SystemDialog {
  SystemDialogKind kind = SystemDialogKind::Alert;
  std::string title;
  std::string message;  // the hint, for a prompt
  std::string okText;
  std::string cancelText;
};

struct SystemDialogAnswer {
  bool isPositive = true;
  std::string text;  // a prompt's typed text
};

class SystemDialogs {
 public:
  using AnswerRule = std::function<SystemDialogAnswer(const SystemDialog&)>;
  using OnAnswer = std::function<void(const SystemDialogAnswer&)>;

  // The default rule presses the positive button and types nothing.
  explicit SystemDialogs(AnswerRule rule = nullptr);
  ~SystemDialogs();
  SystemDialogs(const SystemDialogs&) = delete;
  SystemDialogs& operator=(const SystemDialogs&) = delete;

  static SystemDialogs* Current();
  static void SetCurrent(SystemDialogs* dialogs);

  // Any thread. onAnswer runs on the dialogs' thread (never for a toast).
  void Show(SystemDialog dialog, OnAnswer onAnswer);
  // Blocks until every dialog shown so far has been answered (tests, orderly runs).
  void WaitUntilIdle();
  std::vector<SystemDialog> shown() const;

 private:
  void WorkerLoop();
  struct Pending {
    SystemDialog dialog;
    OnAnswer onAnswer;
  };
  AnswerRule rule_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<Pending> queue_;
  std::vector<SystemDialog> shown_;
  bool isBusy_ = false;
  bool isStopping_ = false;
  std::thread worker_;
};

}  // namespace dz
