// The system's dialogs in the window: a modal box over everything with the dialog's title,
// message and buttons (a prompt's text field stays empty: the window types nothing), and
// the last toast as a strip near the bottom for a few seconds. While a dialog waits, every
// press goes to it. Sizes are in ImGui units.
#pragma once

struct ImDrawList;
struct ImFont;

namespace dz {
class SystemDialogs;
}

namespace dz::desktop {

class DialogOverlay {
 public:
  static constexpr double kToastSeconds = 3;

  // nowSeconds: the window's real-time clock, for the toast.
  void Draw(ImDrawList& list, ImFont* font, SystemDialogs* dialogs, float width, float height,
            double nowSeconds);
  // A press at (x, y): true when a dialog is up (it takes every press; its buttons answer).
  bool HandlePress(float x, float y, SystemDialogs* dialogs);

 private:
  struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Contains(float x, float y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
  };
  Box ok_;
  Box cancel_;
  bool hasCancel_ = false;
  int toastsSeen_ = 0;
  double toastUntil_ = -1;
};

}  // namespace dz::desktop
