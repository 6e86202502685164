// The input a script plays in the window: the player's devices (the window's
// DesktopInputSource) with the script's ScriptedInputSource on top, so that a script in the
// window steers, holds and taps as it does headless while the window's own keys and pointers
// keep working.
//
//   axes     the two are added ("Horizontal" and "Vertical" kept in -1..1, as the window
//            keeps its keys and stick)
//   buttons  held when either holds them; the mouse is the window's
//   fingers  both; the script's are numbered from kScriptFingerIds, clear of the window's
#pragma once

#include "platform/desktop/desktop_input.h"
#include "platform/input/scripted_input_source.h"

namespace dz {

class ScriptWindowInput final : public InputSource {
 public:
  static constexpr int kScriptFingerIds = 1000;

  desktop::DesktopInputSource& window() { return window_; }
  ScriptedInputSource& script() { return script_; }

  void Sample(InputState& out) override;

 private:
  desktop::DesktopInputSource window_;
  ScriptedInputSource script_;
  InputState scripted_;  // the script's last sample, kept so that its map keeps its nodes
};

}  // namespace dz
