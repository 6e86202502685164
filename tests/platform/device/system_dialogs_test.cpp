// The system's dialogs answered by the player (the window): they wait, oldest first, and the
// player's answer is delivered on the dialogs' thread; toasts are only shown.
#include "platform/device/system_dialogs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace dz {
namespace {

TEST(SystemDialogs, PlayerAnswersReachTheirDialogsInOrderOnTheDialogsThread) {
  SystemDialogs dialogs;
  dialogs.SetAnsweredByPlayer(true);
  const std::thread::id main = std::this_thread::get_id();
  std::atomic<int> firstAnswered{0};
  std::atomic<bool> secondAnswer{true};
  std::atomic<bool> wasOnMain{false};
  dialogs.Show({SystemDialogKind::Toast, "", "hello", "", ""}, nullptr);
  dialogs.Show({SystemDialogKind::Alert, "First", "m", "OK", ""}, [&](const SystemDialogAnswer&) {
    ++firstAnswered;
    if (std::this_thread::get_id() == main) wasOnMain = true;
  });
  dialogs.Show({SystemDialogKind::Confirm, "Second", "m", "Yes", "No"},
               [&](const SystemDialogAnswer& a) { secondAnswer = a.isPositive; });
  dialogs.WaitUntilIdle();
  int toasts = 0;
  ASSERT_TRUE(dialogs.LastToast(&toasts).has_value());
  EXPECT_EQ(toasts, 1);
  ASSERT_TRUE(dialogs.Waiting().has_value());
  EXPECT_EQ(dialogs.Waiting()->title, "First");
  EXPECT_EQ(firstAnswered, 0);  // nobody pressed yet

  ASSERT_TRUE(dialogs.AnswerWaiting({true, ""}));
  dialogs.WaitUntilIdle();
  EXPECT_EQ(firstAnswered, 1);
  EXPECT_FALSE(wasOnMain);
  EXPECT_EQ(dialogs.Waiting()->title, "Second");
  ASSERT_TRUE(dialogs.AnswerWaiting({false, ""}));
  dialogs.WaitUntilIdle();
  EXPECT_FALSE(secondAnswer);
  EXPECT_FALSE(dialogs.Waiting().has_value());
  EXPECT_FALSE(dialogs.AnswerWaiting({true, ""}));
}

}  // namespace
}  // namespace dz
