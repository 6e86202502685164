/*
 * Lets the window write its sample first, then merges the script's into it.
 */
#include "app/script_window_input.h"

#include "platform/foundation/math.h"

namespace dz {

void ScriptWindowInput::Sample(InputState& out) {
  window_.Sample(out);
  script_.Sample(scripted_);
  for (const auto& [name, value] : scripted_.axes) {
    // An axis the window left out starts at 0; for Horizontal, 0.8 plus 0.5 gives 1.3, cut to 1.
    float& sum = out.axes[name];
    sum += value;
    if (name == "Horizontal" || name == "Vertical") sum = Mathf::Clamp(sum, -1.0f, 1.0f);
  }
  out.heldButtons.insert(scripted_.heldButtons.begin(), scripted_.heldButtons.end());
  for (size_t i = 0; i < out.mouseButtons.size(); ++i) {
    out.mouseButtons[i] = out.mouseButtons[i] || scripted_.mouseButtons[i];
  }
  for (RawTouch touch : scripted_.touches) {
    // This changes a copy, so scripted_ keeps finger 2 while out gets 1002.
    touch.fingerId += kScriptFingerIds;
    out.touches.push_back(touch);
  }
}

}  // namespace dz
