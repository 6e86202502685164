// FirstRunHint: the controls hint on the gameplay HUD of a player's first game: a few lines
// on how to move, look and act, and where the controls page is. It shows for `seconds` of
// play when the gameplay scene first starts, once: the preference kShownKey keeps that it
// was shown. Sits on the hint's own object, which hides itself.
#pragma once

#include "platform/core/component.h"
#include "platform/core/fields.h"

namespace dz {

class FirstRunHint : public Component {
 public:
  static constexpr const char* kShownKey = "ControlsHintShown";

  float seconds = 8;  // of game time; the pause stops the count

  void Start() override;  // shows the hint the first time, hides it every other time

  static void Fields(FieldList<FirstRunHint>& f) { f("seconds", &FirstRunHint::seconds); }
};

}  // namespace dz
