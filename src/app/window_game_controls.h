// The game's side of the window's controls, on top of the platform's input mapping
// (platform/desktop/desktop_input.h):
//
//   - the HUD's joystick (PlayerControls/Joystick) is the input source's stick area, and its
//     attack, jump and sprint buttons (PlayerControls/JumpButton, SprintButton) hold
//     "AttackBat", "Jump" and "Sprint", each while it is shown; the knob follows the thumb
//   - the mouse wheel zooms the follow camera (JorvCameraFollow::scrollInput, for one frame)
//   - E presses the context button that is shown (Buy, Pick, Place, Sell, Steal, or the
//     table's Play and Exit)
//   - Esc works as a phone's back key: it closes the open controls page, pause, settings or
//     backpack panel, or opens the pause panel
//   - a game controller's buttons that are not held input (platform/desktop/game_controller.h):
//     Y presses the context button as E does, Start works as Esc, the d-pad moves a focus
//     between the buttons a tap would reach now (drawn as a ring by the front end), A presses
//     the focused button (without a focus A is "Jump"; in the running game the press drops
//     the focus), and B presses the back or close button
//     in view, or closes the open panel as Esc does (it never opens the pause panel)
#pragma once

#include <SDL.h>

#include <optional>
#include <span>
#include <vector>

#include "platform/foundation/math.h"
#include "platform/core/ref.h"
#include "platform/ui/button.h"

namespace dz {

class Engine;
class JorvCameraFollow;
class RectTransform;
class UI_Handler;

namespace desktop {
class DesktopInputSource;
}

// Zoom input per "Mouse ScrollWheel" unit: a notch towards the screen (0.1) brings the camera
// 0.2 x DistanceMovementSpeed (1 m by default) closer.
inline constexpr float kZoomPerWheelUnit = -2;

class WindowGameControls {
 public:
  // Before a frame runs: the on-screen layer's areas as the HUD shows them now, and the
  // wheel's zoom for the frame.
  void BeforeFrame(Engine& engine, desktop::DesktopInputSource& input);
  // After it: the knob under the thumb; the zoom wears off.
  void AfterFrame(const desktop::DesktopInputSource& input);
  // A key press the game handles itself (E, Esc), between frames; false for other keys.
  bool HandleKeyDown(SDL_Scancode key);
  // A controller's button press the game handles itself, between frames; false for the ones
  // the input source plays (A without a focus, X, the shoulders, the stick presses).
  bool HandleControllerButton(Engine& engine, SDL_GameControllerButton button);
  // The button the d-pad focused, while a tap would still reach it; nullptr otherwise.
  Button* focused(Engine& engine) const;

 private:
  void MoveFocus(Engine& engine, Vec2 direction);

  Ref<Button> focused_;
  // The centre of the last focused button, where the next move starts; none before the first.
  std::optional<Vec2> focusPoint_;

  Ref<RectTransform> knob_;
  Vec2 knobRest_;                 // the knob's anchored position with the thumb away
  float knobTravel_ = 0;          // the joystick's radius in the knob's units
  Ref<JorvCameraFollow> zoomed_;  // the camera given this frame's zoom
  float zoomBefore_ = 0;
};

// Clicks the first of Buy, Pick, Place, Sell, Steal, and the table's Play (sit down) and Exit
// (stand up) that is shown and takes input; false when none does.
bool PressContextButton(UI_Handler& hud);

// Esc: closes the controls page (back to the pause panel), else the pause panel (resuming the
// game), else the settings panel, else the backpack; with none of them open and the game
// running, opens the pause panel (unless `mayOpenPause` is false). Does nothing while another
// screen holds the game (the table game's win and lose screens).
void BackKey(UI_Handler& hud, bool mayOpenPause = true);

// The buttons a tap reaches now at their centres (shown, interactable, on top, on the
// screen), in no particular order.
std::vector<Button*> ReachableButtons(Engine& engine);

// From `from`, the button of `candidates` that lies nearest in `direction` (a unit vector):
// its centre ahead of `from`, preferring those straight ahead over those off to the side.
// nullptr when none lies ahead.
Button* NextInDirection(std::span<Button* const> candidates, Vec2 from, Vec2 direction);

}  // namespace dz
