// The tips the loading screens show under their bar, a short list kept in the content
// (content/ui/loading_tips.json, {"tips": ["...", ...]}), and LoadingTip, the component of
// a loading screen's tip text: each time the screen shows, its tip is the next of the list.
// The first showing of a run starts at a place the wall clock picks, never the seeded
// generator, so that seeded runs stay the same whatever tips they show.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/core/component.h"

namespace dz {

// The content's tips, read on the first call (and again when the content folder changes);
// empty, with one error line, when the file cannot be read or holds no tip. Valid until the
// content folder changes.
std::span<const std::string> LoadingTips();
// The tip a showing counted from the run's start shows: the list taken round and round.
// Empty when there are no tips.
std::string_view LoadingTipAt(std::span<const std::string> tips, unsigned showing);

class LoadingTip : public Component {
 public:
  void OnEnable() override;  // writes the next tip into the Text on this object
};

}  // namespace dz
