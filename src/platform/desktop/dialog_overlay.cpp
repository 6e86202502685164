#include "platform/desktop/dialog_overlay.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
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

// Sizes at 720 units high, grown with the screen. The text wraps at a width a reader's eye
// takes in one sweep, so a long message makes the box taller rather than screen-wide.
constexpr float kTitleSize = 30, kBodySize = 24, kButtonTextSize = 24;
constexpr float kWrapWidth = 560;   // the widest a line of the title or the body runs
constexpr float kLeastWidth = 320;  // a box narrower than this looks like a tooltip
constexpr float kPadding = 28;      // round the box's content
constexpr float kTitleToBody = 14, kTextToButtons = 26;
constexpr float kButtonHeight = 56, kButtonLeastWidth = 150, kButtonTextPadding = 28;
constexpr float kButtonGap = 16;
constexpr float kScreenMargin = 16;        // between the box and the screen's edges
constexpr float kScreenWidthShare = 0.9f;  // the widest a box may be, of the screen's width

// The extent of text wrapped at `wrap`, as AddText with the same wrap width draws it.
ImVec2 Measure(ImFont* font, float size, float wrap, const std::string& text) {
  if (!font || text.empty()) return ImVec2(0, 0);
  return font->CalcTextSizeA(size, FLT_MAX, wrap, text.c_str());
}

std::string BodyOf(const SystemDialog& dialog) {
  if (dialog.kind == SystemDialogKind::Prompt) return "(" + dialog.message + ")";
  return dialog.message;
}

}  // namespace

DialogLayout LayOutDialog(const SystemDialog& dialog, ImFont* font, float width, float height) {
  DialogLayout l;
  const float s = l.scale = std::max(1.0f, std::min(width, height) / 720.0f);
  l.titleSize = kTitleSize * s;
  l.bodySize = kBodySize * s;
  l.buttonTextSize = kButtonTextSize * s;
  l.hasCancel = dialog.kind == SystemDialogKind::Confirm || dialog.kind == SystemDialogKind::Prompt;
  const float padding = kPadding * s;
  const float widest = std::max(0.0f, width * kScreenWidthShare - 2 * padding);
  l.wrapWidth = std::min(kWrapWidth * s, widest);

  const ImVec2 title = Measure(font, l.titleSize, l.wrapWidth, dialog.title);
  const std::string body = BodyOf(dialog);
  const ImVec2 bodyExtent = Measure(font, l.bodySize, l.wrapWidth, body);
  auto buttonWidth = [&](const std::string& label) {
    const float text = Measure(font, l.buttonTextSize, 0, label).x;
    return std::max(kButtonLeastWidth * s, text + 2 * kButtonTextPadding * s);
  };
  const float okWidth = buttonWidth(dialog.okText);
  const float cancelWidth = l.hasCancel ? buttonWidth(dialog.cancelText) : 0;
  const float buttonsWidth = okWidth + (l.hasCancel ? kButtonGap * s + cancelWidth : 0);

  const float contentWidth =
      std::min(widest, std::max({kLeastWidth * s, title.x, bodyExtent.x, buttonsWidth}));
  const float gapToBody = bodyExtent.y > 0 ? kTitleToBody * s : 0;
  const float buttonHeight = kButtonHeight * s;
  const float boxWidth = contentWidth + 2 * padding;
  const float boxHeight =
      padding + title.y + gapToBody + bodyExtent.y + kTextToButtons * s + buttonHeight + padding;

  // Centred across; down the screen, centred in the part above the clear strip, or as low
  // as the screen allows when it is taller than that part, but never off its top.
  const float margin = kScreenMargin * s;
  const float above = height * (1 - kDialogClearBottomShare);
  const float x0 = (width - boxWidth) / 2;
  const float y0 = std::max(margin, std::min((above - boxHeight) / 2, height - margin - boxHeight));
  l.box = {x0, y0, x0 + boxWidth, y0 + boxHeight};
  const float textX = x0 + padding;
  l.title = {textX, y0 + padding, textX + title.x, y0 + padding + title.y};
  l.body = {textX, l.title.y1 + gapToBody, textX + bodyExtent.x,
            l.title.y1 + gapToBody + bodyExtent.y};
  const float buttonY = l.box.y1 - padding - buttonHeight;
  l.ok = {l.box.x1 - padding - okWidth, buttonY, l.box.x1 - padding, buttonY + buttonHeight};
  if (l.hasCancel) {
    const float x1 = l.ok.x0 - kButtonGap * s;
    l.cancel = {x1 - cancelWidth, buttonY, x1, buttonY + buttonHeight};
  }
  return l;
}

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
    list.AddRectFilled(ImVec2((width - w) / 2, height - 140 * s),
                       ImVec2((width + w) / 2, height - 80 * s), kToast, 30 * s);
    Centred(list, font, 24 * s, width / 2, height - 110 * s, kButtonText, toast->message);
  }

  const std::optional<SystemDialog> dialog = dialogs->Waiting();
  if (!dialog) return;
  const DialogLayout l = LayOutDialog(*dialog, font, width, height);
  list.AddRectFilled(ImVec2(0, 0), ImVec2(width, height), kShade);
  list.AddRectFilled(ImVec2(l.box.x0, l.box.y0), ImVec2(l.box.x1, l.box.y1), kBox, 12 * s);
  list.AddText(font, l.titleSize, ImVec2(l.title.x0, l.title.y0), kText, dialog->title.c_str(),
               nullptr, l.wrapWidth);
  const std::string body = BodyOf(*dialog);
  list.AddText(font, l.bodySize, ImVec2(l.body.x0, l.body.y0), kText, body.c_str(), nullptr,
               l.wrapWidth);
  ok_ = l.ok;
  cancel_ = l.cancel;
  hasCancel_ = l.hasCancel;
  auto button = [&](const DialogBox& b, const std::string& label) {
    list.AddRectFilled(ImVec2(b.x0, b.y0), ImVec2(b.x1, b.y1), kButton, 8 * s);
    Centred(list, font, l.buttonTextSize, (b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2, kButtonText, label);
  };
  button(ok_, dialog->okText);
  if (hasCancel_) button(cancel_, dialog->cancelText);
}

bool DialogOverlay::HandlePress(float x, float y, SystemDialogs* dialogs) {
  if (!dialogs || !dialogs->Waiting()) return false;
  if (ok_.Contains(x, y)) {
    dialogs->AnswerWaiting({true, ""});
  } else if (hasCancel_ && cancel_.Contains(x, y)) {
    dialogs->AnswerWaiting({false, ""});
  }
  // Presses beside the buttons are swallowed too, which keeps the dialog modal.
  return true;
}

}  // namespace dz::desktop
