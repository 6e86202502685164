// Input: the static facade game code reads input through, as in common engines. It reads the
// current engine's InputService (input/input_service.h), which samples its source once at the
// start of every frame; values are this frame's, and "down" / "up" hold in exactly one frame.
// Without an engine every read is zero / false.
//
//   Axes:    "Horizontal", "Vertical" (the stick, -1..1), "Mouse X", "Mouse Y" (look deltas,
//            the look pads included); any other name the source reports.
//   Buttons: "Jump", "Sprint", "AttackBat", and any other name (unknown names read false).
//
// Sources: ScriptedInputSource (input/scripted_input_source.h) for tests and headless runs:
//
//   auto& script = engine.Service<InputService>().EmplaceSource<ScriptedInputSource>();
//   script.PressButton("Jump");
//   engine.Step(1.0 / 60);   // Input::GetButtonDown("Jump") is true in this frame only
#pragma once

#include <string_view>

#include "platform/input/input_service.h"
#include "platform/input/scripted_input_source.h"
#include "platform/input/touch.h"
#include "platform/foundation/math.h"

namespace dz {

class Input {
 public:
  static float GetAxis(std::string_view name);
  static float GetAxisRaw(std::string_view name);
  static bool GetButton(std::string_view name);      // held
  static bool GetButtonDown(std::string_view name);  // went down this frame
  static bool GetButtonUp(std::string_view name);    // went up this frame
  static bool GetMouseButton(int button);            // 0 left, 1 right, 2 middle
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static Vec2 mousePosition();  // screen pixels, origin bottom left
  static int touchCount();
  // Touch i of this frame, 0 <= i < touchCount(); out of range gives a Canceled touch and an
  // error line.
  static Touch GetTouch(int index);

  // The current engine's input service, made on first use; nullptr without an engine.
  static InputService* Service();
};

}  // namespace dz
