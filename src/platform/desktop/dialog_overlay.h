// The system's dialogs in the window: a modal box over everything with the dialog's title,
// message and buttons (a prompt's text field stays empty: the window types nothing), and
// the last toast as a strip near the bottom for a few seconds. While a dialog waits, every
// press goes to it. The box is as large as its text: the title and the message wrapped to
// a readable width, the buttons as wide as their labels; it stands in the screen's upper
// part, leaving kDialogClearBottomShare of the screen free below it. Sizes are in ImGui
// units (origin top left).
#pragma once

struct ImDrawList;
struct ImFont;

namespace dz {
class SystemDialogs;
struct SystemDialog;
}  // namespace dz

namespace dz::desktop {

struct DialogBox {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool Contains(float x, float y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
  float width() const { return x1 - x0; }
  float height() const { return y1 - y0; }
};

// Where a dialog's parts stand. title and body are the extents of their wrapped text (body
// is empty when the dialog has no message); cancel is valid when hasCancel.
struct DialogLayout {
  float scale = 1;  // units per unit at 720 high, the sizes below grow with it
  float titleSize = 0, bodySize = 0, buttonTextSize = 0;  // font sizes
  float wrapWidth = 0;                                    // where the title and the body wrap
  DialogBox box, title, body, ok, cancel;
  bool hasCancel = false;
};

// Lays the dialog out on a screen of width x height, measuring its text in `font` (the
// font it will be drawn in; null measures nothing, for a box of buttons alone).
DialogLayout LayOutDialog(const SystemDialog& dialog, ImFont* font, float width, float height);

class DialogOverlay {
 public:
  static constexpr double kToastSeconds = 3;

  // nowSeconds: the window's real-time clock, for the toast.
  void Draw(ImDrawList& list, ImFont* font, SystemDialogs* dialogs, float width, float height,
            double nowSeconds);
  // A press at (x, y): true when a dialog is up (it takes every press; its buttons answer).
  bool HandlePress(float x, float y, SystemDialogs* dialogs);

 private:
  DialogBox ok_;
  DialogBox cancel_;
  bool hasCancel_ = false;
  int toastsSeen_ = 0;
  double toastUntil_ = -1;
};

}  // namespace dz::desktop
