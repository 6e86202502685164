// ScriptedInputSource: input written by tests and the headless runner. Direct changes
// (SetAxis, PressButton, TouchDown, ...) are seen from the next sample on, that is from the
// next frame. The timed gestures (TapButton, Tap, Drag) play over the coming frames:
//
//   frame:            1          2         3 ...
//   TapButton(name):  down       up
//   Tap(point):       Began      Ended
//   Drag(a, b, n):    Began at a Moved ... (n frames, evenly to b) then Ended
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/input_source.h"

namespace dz {

class ScriptedInputSource final : public InputSource {
 public:
  void SetAxis(std::string name, float value);
  void PressButton(std::string name);
  void ReleaseButton(std::string_view name);

  void SetMousePosition(Vec2 position) { state_.mousePosition = position; }
  // Out-of-range buttons are ignored.
  void PressMouseButton(int button);
  void ReleaseMouseButton(int button);

  // A new finger down at position; returns its id (the lowest id not in use).
  int TouchDown(Vec2 position);
  // Unknown finger ids are ignored.
  void TouchMove(int fingerId, Vec2 position);
  void TouchUp(int fingerId);
  void TouchCancel(int fingerId);

  // Held for exactly one frame.
  void TapButton(std::string name);
  // Down on the next frame, lifted the frame after; returns the finger id.
  int Tap(Vec2 point);
  // Down at `from` on the next frame, then `frames` frames moving evenly to `to`, then
  // lifted. frames < 1 counts as 1. Returns the finger id.
  int Drag(Vec2 from, Vec2 to, int frames);

  void Sample(InputState& out) override;

 private:
  RawTouch* FindTouch(int fingerId);
  // Runs `action` just before sample number `sample` is taken.
  void At(int64_t sample, std::function<void()> action);

  InputState state_;
  struct Scheduled {
    int64_t sample;
    std::function<void()> action;
  };
  std::vector<Scheduled> scheduled_;  // in the order they were asked for
  int64_t samples_ = 0;               // samples taken so far
};

}  // namespace dz
