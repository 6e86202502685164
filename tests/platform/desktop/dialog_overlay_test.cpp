// The window's modal box for the system's dialogs: it takes every press while a dialog
// waits, and only its buttons answer.
#include "platform/desktop/dialog_overlay.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <atomic>

#include "platform/device/system_dialogs.h"

namespace dz::desktop {
namespace {

constexpr float kWidth = 1280, kHeight = 720;

TEST(DialogOverlay, TakesEveryPressWhileADialogWaitsAndItsButtonsAnswer) {
  ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;
  ImGui::GetIO().DisplaySize = ImVec2(kWidth, kHeight);
  ImGui::GetIO().Fonts->Build();
  {
    SystemDialogs dialogs;
    dialogs.SetAnsweredByPlayer(true);
    DialogOverlay overlay;
    std::atomic<int> answers{0};
    std::atomic<bool> last{true};
    const auto frame = [&] {
      ImGui::NewFrame();
      overlay.Draw(*ImGui::GetBackgroundDrawList(), ImGui::GetFont(), &dialogs, kWidth, kHeight, 0);
      ImGui::EndFrame();
    };
    EXPECT_FALSE(overlay.HandlePress(640, 360, &dialogs));  // nothing waits: the game's press
    dialogs.Show({SystemDialogKind::Confirm, "Title", "Message", "Yes", "No"},
                 [&](const SystemDialogAnswer& a) {
                   ++answers;
                   last = a.isPositive;
                 });
    dialogs.WaitUntilIdle();
    frame();
    EXPECT_TRUE(overlay.HandlePress(10, 10, &dialogs));  // outside the box: taken, no answer
    dialogs.WaitUntilIdle();
    EXPECT_EQ(answers, 0);
    // At this size the box is 640 x 300 around the centre, its buttons along the bottom
    // right: "Yes" at the right edge, "No" to its left.
    EXPECT_TRUE(overlay.HandlePress(640 + 320 - 24 - 290, 360 + 150 - 24 - 30, &dialogs));
    dialogs.WaitUntilIdle();
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(last);
    EXPECT_FALSE(overlay.HandlePress(640, 360, &dialogs));
  }
  ImGui::DestroyContext();
}

}  // namespace
}  // namespace dz::desktop
