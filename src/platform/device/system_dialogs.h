// SystemDialogs: the operating system's own toast, alert, confirm and prompt dialogs. On a
// phone they are built and answered on the system's UI thread; here one worker thread
// stands for it. Without a player to press their buttons (headless runs, tests), each dialog
// is answered by the answer rule given at creation, on that thread, as the system would.
// In the window the player answers instead (SetAnsweredByPlayer): dialogs wait, oldest
// first, until the window's modal dialog gives the answer, which is then delivered on the
// dialogs' thread all the same.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace dz {

enum class SystemDialogKind { Toast, Alert, Confirm, Prompt };

// The share of the screen's height, at its bottom, that a dialog shown in the window leaves
// clear: the loading screens show their bar and percentage there, so a dialog asked for
// during a load (the first start's permission) leaves the progress in view.
inline constexpr float kDialogClearBottomShare = 0.38f;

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

  // Dialogs wait for AnswerWaiting instead of the rule (toasts are only shown).
  void SetAnsweredByPlayer(bool isAnsweredByPlayer);
  // The oldest dialog waiting for the player, if any.
  std::optional<SystemDialog> Waiting() const;
  // Any thread: answers the oldest waiting dialog; its answer is delivered on the dialogs'
  // thread. False when none waits.
  bool AnswerWaiting(SystemDialogAnswer answer);
  // The last toast shown and how many have been shown (to tell a new one from the last).
  std::optional<SystemDialog> LastToast(int* count = nullptr) const;

 private:
  void WorkerLoop();
  struct Pending {
    SystemDialog dialog;
    OnAnswer onAnswer;
    std::optional<SystemDialogAnswer> answer;  // set: a player's answer to deliver
  };
  AnswerRule rule_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<Pending> queue_;
  std::deque<Pending> waiting_;  // for the player
  std::optional<SystemDialog> lastToast_;
  int toastCount_ = 0;
  bool isAnsweredByPlayer_ = false;
  std::vector<SystemDialog> shown_;
  bool isBusy_ = false;
  bool isStopping_ = false;
  std::thread worker_;
};

}  // namespace dz
