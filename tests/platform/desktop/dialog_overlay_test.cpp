// The window's modal box for the system's dialogs: it takes every press while a dialog
// waits, and only its buttons answer; its size follows its text.
#include "platform/desktop/dialog_overlay.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <string>

#include "platform/device/system_dialogs.h"

namespace dz::desktop {
namespace {

constexpr float kWidth = 1280, kHeight = 720;

// An ImGui context with its default font, for drawing and measuring.
class ImGuiContextGuard {
 public:
  ImGuiContextGuard() {
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;
    ImGui::GetIO().DisplaySize = ImVec2(kWidth, kHeight);
    ImGui::GetIO().Fonts->Build();
  }
  ~ImGuiContextGuard() { ImGui::DestroyContext(); }
  ImGuiContextGuard(const ImGuiContextGuard&) = delete;
  ImGuiContextGuard& operator=(const ImGuiContextGuard&) = delete;
};

TEST(DialogOverlay, TakesEveryPressWhileADialogWaitsAndItsButtonsAnswer) {
  ImGuiContextGuard context;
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
  const SystemDialog confirm{SystemDialogKind::Confirm, "Title", "Message", "Yes", "No"};
  dialogs.Show(confirm, [&](const SystemDialogAnswer& a) {
    ++answers;
    last = a.isPositive;
  });
  dialogs.WaitUntilIdle();
  frame();
  EXPECT_TRUE(overlay.HandlePress(10, 10, &dialogs));  // outside the box: taken, no answer
  const DialogLayout layout = LayOutDialog(confirm, ImGui::GetFont(), kWidth, kHeight);
  // Inside the box but on neither button: taken, no answer.
  EXPECT_TRUE(overlay.HandlePress(layout.box.x0 + 4, layout.box.y0 + 4, &dialogs));
  dialogs.WaitUntilIdle();
  EXPECT_EQ(answers, 0);
  // "No" stands left of "Yes" along the bottom.
  EXPECT_LT(layout.cancel.x1, layout.ok.x0);
  EXPECT_TRUE(overlay.HandlePress((layout.cancel.x0 + layout.cancel.x1) / 2,
                                  (layout.cancel.y0 + layout.cancel.y1) / 2, &dialogs));
  dialogs.WaitUntilIdle();
  EXPECT_EQ(answers, 1);
  EXPECT_FALSE(last);
  EXPECT_FALSE(overlay.HandlePress(640, 360, &dialogs));
}

bool Inside(const DialogBox& inner, const DialogBox& outer) {
  return inner.x0 >= outer.x0 && inner.y0 >= outer.y0 && inner.x1 <= outer.x1 &&
         inner.y1 <= outer.y1;
}

bool Apart(const DialogBox& a, const DialogBox& b) {
  return a.x1 <= b.x0 || b.x1 <= a.x0 || a.y1 <= b.y0 || b.y1 <= a.y0;
}

// Short and long texts at the window's size and a phone's: the text is never cut off (the
// box holds the title, the message and each button's label, measured in the drawing font),
// the box is never much larger than what it holds, and the game's own dialogs leave the
// lower part of the screen, where a loading screen shows its bar, clear.
TEST(DialogOverlay, TheBoxFitsItsTextAndLeavesTheLoadingBarClear) {
  ImGuiContextGuard context;
  ImFont* font = ImGui::GetIO().Fonts->Fonts[0];  // the default font, as a frame would use
  const std::string longMessage(
      "This message runs on and on, as a system's explanation of a permission sometimes "
      "does, so that it has to wrap over several lines of the box to be read whole by the "
      "player, who should never need to scroll or guess at the words cut off at its edge.");
  const struct {
    const char* what;
    SystemDialog dialog;
    bool isTheGames;  // asked by the game, at a loading screen or over the game
  } cases[] = {
      {"the notification permission",
       {SystemDialogKind::Confirm, "Allow DeduzIzo to send you notifications?", "", "Allow",
        "Don't allow"},
       true},
      {"the connection alert",
       {SystemDialogKind::Alert, "No Internet Connection",
        "Check Your Internet Connection And Try Again.", "Try Again", ""},
       true},
      {"the review",
       {SystemDialogKind::Alert, "Enjoying DeduzIzo?", "Tap a star to rate it on the store.",
        "Submit", ""},
       true},
      {"a one-word alert", {SystemDialogKind::Alert, "Done", "", "OK", ""}, false},
      {"a long message",
       {SystemDialogKind::Confirm, "A question", longMessage, "Yes", "No"},
       false},
      {"a long title", {SystemDialogKind::Alert, longMessage, "", "OK", ""}, false},
      {"long button labels",
       {SystemDialogKind::Confirm, "Choose", "", "Keep every change I made",
        "Throw all of them away"},
       false},
      {"a prompt",
       {SystemDialogKind::Prompt, "Your name", "Type it here", "Save", "Cancel"},
       false},
  };
  const struct { float width, height; } screens[] = {{1280, 720}, {2160, 972}, {1920, 1080}};
  for (const auto& screen : screens) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << " at " << screen.width << "x" << screen.height);
      const DialogLayout l = LayOutDialog(c.dialog, font, screen.width, screen.height);
      const DialogBox whole{0, 0, screen.width, screen.height};
      EXPECT_TRUE(Inside(l.box, whole));
      // Never cut off: each text's measured extent lies in the box, the buttons below them.
      const ImVec2 title =
          font->CalcTextSizeA(l.titleSize, FLT_MAX, l.wrapWidth, c.dialog.title.c_str());
      EXPECT_FLOAT_EQ(l.title.width(), title.x);
      EXPECT_FLOAT_EQ(l.title.height(), title.y);
      EXPECT_TRUE(Inside(l.title, l.box));
      EXPECT_TRUE(Inside(l.body, l.box));
      EXPECT_LE(l.body.y1, l.ok.y0);
      EXPECT_TRUE(Inside(l.ok, l.box));
      EXPECT_GT(l.ok.width(),
                font->CalcTextSizeA(l.buttonTextSize, FLT_MAX, 0, c.dialog.okText.c_str()).x);
      if (l.hasCancel) {
        EXPECT_TRUE(Inside(l.cancel, l.box));
        EXPECT_TRUE(Apart(l.cancel, l.ok));
        EXPECT_GT(l.cancel.width(),
                  font->CalcTextSizeA(l.buttonTextSize, FLT_MAX, 0, c.dialog.cancelText.c_str()).x);
      }
      // Never huge: no wider than a readable line and its padding, no taller than its text
      // and one row of buttons with their padding.
      const float buttons = l.ok.width() + (l.hasCancel ? l.cancel.width() + 16 * l.scale : 0);
      EXPECT_LE(l.box.width(), std::max(640 * l.scale, buttons + 60 * l.scale));
      EXPECT_LE(l.box.height(), l.title.height() + l.body.height() + 180 * l.scale);
      if (c.isTheGames) {
        EXPECT_LE(l.box.y1, screen.height * (1 - kDialogClearBottomShare));
        EXPECT_LE(l.box.height(), 300 * l.scale);  // the old fixed box was 300 high
      }
    }
  }
}

}  // namespace
}  // namespace dz::desktop
