#include "platform/desktop/dialog_overlay.h"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "platform/desktop/centred_text.h"
#include "platform/device/system_dialogs.h"

namespace dz::desktop {

namespace {

constexpr ImU32 kShade = IM_COL32(0, 0, 0, 150);
constexpr ImU32 kBox = IM_COL32(250, 250, 250, 255);
constexpr ImU32 kText = IM_COL32(20, 20, 20, 255);
constexpr ImU32 kButton = IM_COL32(0, 120, 215, 255);
constexpr ImU32 kButtonText = IM_COL32(255, 255, 255, 255);
constexpr ImU32 kToast = IM_COL32(50, 50, 50, 230);

}  // namespace

void DialogOverlay::Draw(ImDrawList& list, ImFont* font, SystemDialogs* dialogs, float width,
                         float height, double nowSeconds) {
  if (!dialogs) return;
  const float s = std::max(1.0f, std::min(width, height) / 720.0f);
  int toasts = 0;
  const std::optional<SystemDialog> toast = dialogs->LastToast(&toasts);
  if (toasts != toastsSeen_) {
    toastsSeen_ = toasts;
    toastUntil_ = nowSeconds + kToastSeconds;
  }
  if (toast && nowSeconds < toastUntil_) {
    const float w = std::min(width * 0.8f, 700 * s);
    list.AddRectFilled(ImVec2((width - w) / 2, height - 140 * s), ImVec2((width + w) / 2, height - 80 * s),
                       kToast, 30 * s);
    Centred(list, font, 24 * s, width / 2, height - 110 * s, kButtonText, toast->message);
  }

  const std::optional<SystemDialog> dialog = dialogs->Waiting();
  if (!dialog) return;
  list.AddRectFilled(ImVec2(0, 0), ImVec2(width, height), kShade);
  const float w = std::min(width * 0.9f, 640 * s), h = 300 * s;
  const float x0 = (width - w) / 2, y0 = (height - h) / 2;
  list.AddRectFilled(ImVec2(x0, y0), ImVec2(x0 + w, y0 + h), kBox, 12 * s);
  list.AddText(font, 30 * s, ImVec2(x0 + 30 * s, y0 + 30 * s), kText, dialog->title.c_str(), nullptr,
               w - 60 * s);
  const std::string body = dialog->kind == SystemDialogKind::Prompt ? "(" + dialog->message + ")"
                                                                    : dialog->message;
  list.AddText(font, 24 * s, ImVec2(x0 + 30 * s, y0 + 110 * s), kText, body.c_str(), nullptr,
               w - 60 * s);
  hasCancel_ = dialog->kind == SystemDialogKind::Confirm || dialog->kind == SystemDialogKind::Prompt;
  const float bw = 180 * s, bh = 60 * s, by = y0 + h - bh - 24 * s;
  ok_ = {x0 + w - bw - 24 * s, by, x0 + w - 24 * s, by + bh};
  cancel_ = {ok_.x0 - bw - 16 * s, by, ok_.x0 - 16 * s, by + bh};
  list.AddRectFilled(ImVec2(ok_.x0, ok_.y0), ImVec2(ok_.x1, ok_.y1), kButton, 8 * s);
  Centred(list, font, 24 * s, (ok_.x0 + ok_.x1) / 2, (ok_.y0 + ok_.y1) / 2, kButtonText, dialog->okText);
  if (hasCancel_) {
    list.AddRectFilled(ImVec2(cancel_.x0, cancel_.y0), ImVec2(cancel_.x1, cancel_.y1), kButton, 8 * s);
    Centred(list, font, 24 * s, (cancel_.x0 + cancel_.x1) / 2, (cancel_.y0 + cancel_.y1) / 2,
            kButtonText, dialog->cancelText);
  }
}

bool DialogOverlay::HandlePress(float x, float y, SystemDialogs* dialogs) {
  if (!dialogs || !dialogs->Waiting()) return false;
  if (ok_.Contains(x, y)) {
    dialogs->AnswerWaiting({true, ""});
  } else if (hasCancel_ && cancel_.Contains(x, y)) {
    dialogs->AnswerWaiting({false, ""});
  }
  return true;
}

}  // namespace dz::desktop
