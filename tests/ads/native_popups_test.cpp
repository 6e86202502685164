/*
 * Checks how a native dialog's answer gets back to the game: a Show call files a callback under
 * the id it returns, an answer naming that id takes the request, and the callback then waits in
 * MainThreadQueue until the main thread drains it. Pending requests are static, so tests share
 * them and clear them before counting. The last test takes the same path from the advert
 * controller to the system dialog and back.
 */
#include "ads/native_popups.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "ads/ads_world.h"
#include "platform/device/system_dialogs.h"

namespace dz::test {
namespace {

// Answers arrive on other threads while the main thread keeps registering: every callback
// runs exactly once, on the main thread, and answers for unknown ids change nothing.
TEST(NativePopups, AnswersFromOtherThreadsRunEachCallbackOnceOnTheMainThread) {
  GameWorld world;
  NativePopups::ClearRequests();
  MainThreadQueue::Drain();
  constexpr int kDialogs = 200;
  const std::thread::id main = std::this_thread::get_id();
  // Confirm i counts in calls[i] for 0 to 199, and the alerts registered later use 200 to 399, so
  // no two dialogs share a counter.
  std::vector<int> calls(kDialogs * 2, 0);
  std::atomic<bool> wasOffMain{false};
  std::vector<std::string> ids;
  for (int i = 0; i < kDialogs; ++i) {
    ids.push_back(
        NativePopups::ShowConfirm("t", "m", "OK", "No", [&calls, &wasOffMain, main, i](bool) {
          ++calls[i];
          if (std::this_thread::get_id() != main) wasOffMain = true;
        }));
  }
  // Started only once ids is complete, because the threads read it without a lock.
  std::vector<std::thread> answerers;
  for (int t = 0; t < 4; ++t) {
    answerers.emplace_back([&ids, t] {
      // Threads 1 and 3 say OK, 0 and 2 say No, so each id gets four competing answers. Which
      // comes first is open, so the callback ignores the value.
      for (const std::string& id : ids) NativePopups::OnConfirmResult(id + (t % 2 ? "|OK" : "|No"));
      NativePopups::OnAlertOk("not-a-request");
    });
  }
  for (int i = kDialogs; i < kDialogs * 2; ++i) {  // registering meanwhile
    NativePopups::ShowAlert("t", "m", "OK", [&calls, i] { ++calls[i]; });
  }
  for (std::thread& t : answerers) t.join();
  MainThreadQueue::Drain();
  for (int i = 0; i < kDialogs; ++i) EXPECT_EQ(calls[i], 1) << i;
  EXPECT_FALSE(wasOffMain);
  EXPECT_EQ(NativePopups::PendingCount(), static_cast<size_t>(kDialogs));  // the alerts wait on
  // The alerts' callbacks refer to the local calls, so they are dropped before it goes.
  NativePopups::ClearRequests();
}

TEST(NativePopups, BridgePayloadsAnswerByTheirIdAndValue) {
  struct Case {
    const char* kind;
    const char* suffix;  // after the id
    bool answered;
    bool result;
    std::string text;
  };
  // Only an exact "OK" confirms. A prompt with no text counts as refused, and only the first bar
  // splits the payload: "|Ana|B" gives "Ana|B".
  const Case cases[] = {
      {"confirm", "|OK", true, true, ""}, {"confirm", "|ok", true, false, ""},
      {"prompt", "|", true, false, ""},   {"prompt", "|Ana|B", true, true, "Ana|B"},
      {"alert", "", true, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + c.suffix);
    GameWorld world;
    NativePopups::ClearRequests();
    int answers = 0;
    bool result = false;
    // No case expects this value, so a callback that never wrote the text shows up.
    std::string text = "unset";
    std::string id;
    const std::string kind = c.kind;
    if (kind == "confirm") {
      id = NativePopups::ShowConfirm("t", "m", "OK", "No",
                                     [&](bool ok) { ++answers, result = ok, text = ""; });
      NativePopups::OnConfirmResult(id + c.suffix);
    } else if (kind == "prompt") {
      id = NativePopups::ShowPrompt("t", "hint", "OK", "No", [&](bool ok, const std::string& s) {
        ++answers, result = ok, text = s;
      });
      NativePopups::OnPromptResult(id + c.suffix);
    } else {
      id = NativePopups::ShowAlert("t", "m", "OK", [&] { ++answers, result = true, text = ""; });
      NativePopups::OnAlertOk(id + c.suffix);
    }
    NativePopups::OnAlertOk(id);  // a second answer for the same id is ignored
    MainThreadQueue::Drain();
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(text, c.text);
  }
  NativePopups::OnAlertOk("|abc");  // the whole payload is the id: unknown, ignored
  EXPECT_EQ(NativePopups::PendingCount(), 0u);
}

TEST(NativePopups, NoRewardedAdvertTellsThePlayerThroughTheSystemAlert) {
  AdsWorld ads(nlohmann::json{{"rewarded", {{"fill", 0}}}});
  SystemDialogs dialogs;
  SystemDialogs::SetCurrent(&dialogs);
  AdController& controller = ads.StartController();
  ads.RunFor(3);
  int paid = 0;
  controller.ShowRewardedAd([&paid] { ++paid; }, "cash_get_btn");
  dialogs.WaitUntilIdle();
  ads.RunFor(0.1);
  // dialogs is destroyed when the test ends, so the static pointer to it is cleared first.
  SystemDialogs::SetCurrent(nullptr);
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_EQ(dialogs.shown()[0].title, "Try Later");
  EXPECT_EQ(dialogs.shown()[0].message, "Ad is Not Available right now.");
  EXPECT_EQ(NativePopups::PendingCount(), 0u);  // answered; its OK button does nothing more
  EXPECT_EQ(paid, 0);
}

}  // namespace
}  // namespace dz::test
