#include "platform/ui/text.h"

namespace dz {

std::span<const TextRun> Text::Runs() const {
  // Game code writes `text` and `color` directly, so a change shows only here: compare.
  if (runsVersion_ == 0 || parsedText_ != text || !(parsedColor_ == color)) {
    parsedText_ = text;
    parsedColor_ = color;
    ParseRichText(text, color, runs_);
    ++runsVersion_;
  }
  return runs_;
}

}  // namespace dz
