// Game controllers in the window: the devices, and what their sticks and buttons hold.
//
// GameControllers opens every controller SDL's game-controller database knows, those plugged
// in before the window opened (SDL reports them as added when its subsystem starts) and those
// plugged in while the game runs, and closes each as it is unplugged. The database is SDL's
// own mappings, the SDL_GAMECONTROLLERCONFIG variable (read by SDL itself), and the mapping
// file the player names in SDL_GAMECONTROLLERCONFIG_FILE.
//
// GamepadInput turns the controllers' events into the input the game reads (the window's
// input source adds it to the keyboard's and the on-screen layer's):
//   left stick          "Horizontal" / "Vertical"
//   right stick         "Mouse X" / "Mouse Y", kLookUnitsPerSecond at full tilt
//   A  "Jump"    X or right trigger  "AttackBat"    left shoulder or left stick press  "Sprint"
// The other buttons (Y interact, Start pause, B back, the d-pad's menu focus) are for the
// window front end to handle. Sticks have a dead zone: a resting stick that
// drifts a little moves nothing.
#pragma once

#include <SDL.h>

#include <array>
#include <map>
#include <string>
#include <utility>

#include "platform/desktop/held_presses.h"
#include "platform/foundation/math.h"
#include "platform/input/input_source.h"

namespace dz::desktop {

// Adds the mappings of the file SDL_GAMECONTROLLERCONFIG_FILE names, if it is set (SDL reads
// it as its subsystem starts too; this also says so in the log). False, with a log line, when
// the variable names a file that cannot be read.
bool AddMappingsFromConfigFile();

class GameControllers {
 public:
  // Starts SDL's game-controller subsystem (with the mapping file); a failure is logged and
  // leaves no controller.
  GameControllers();
  ~GameControllers();  // closes the controllers and stops the subsystem again
  GameControllers(const GameControllers&) = delete;
  GameControllers& operator=(const GameControllers&) = delete;

  // SDL_CONTROLLERDEVICEADDED opens the controller, SDL_CONTROLLERDEVICEREMOVED closes it;
  // other events are ignored.
  void Handle(const SDL_Event& event);
  int openCount() const { return static_cast<int>(open_.size()); }

 private:
  bool isStarted_ = false;
  std::map<SDL_JoystickID, SDL_GameController*> open_;  // by instance id
};

class GamepadInput {
 public:
  static constexpr float kDeadZone = 0.2f;            // of a stick's full tilt
  static constexpr float kTriggerPressed = 0.5f;      // of a trigger's full pull
  static constexpr float kLookUnitsPerSecond = 180;   // degrees with the follow camera

  // SDL_CONTROLLERAXISMOTION, SDL_CONTROLLERBUTTONDOWN / UP; an unplugged controller
  // (SDL_CONTROLLERDEVICEREMOVED) lets go of all it held. Other events are ignored.
  void Handle(const SDL_Event& event);
  void ReleaseAll();

  // The sticks of all controllers together, each past its dead zone, length <= 1; SDL's
  // downward y is turned up (positive y is forward, and looking up).
  Vec2 moveStick() const;
  Vec2 lookStick() const;

  // Adds the sticks to "Horizontal" / "Vertical" (kept in -1..1) and "Mouse X" / "Mouse Y"
  // (for `realSeconds` of turning), and the buttons held to heldButtons. Call after the other
  // devices have written `out`.
  void AddTo(InputState& out, float realSeconds);

 private:
  using Axes = std::array<float, SDL_CONTROLLER_AXIS_MAX>;  // -1..1, triggers 0..1
  Vec2 Stick(SDL_GameControllerAxis x, SDL_GameControllerAxis y) const;

  std::map<SDL_JoystickID, Axes> axes_;
  HeldPresses<std::pair<SDL_JoystickID, int>> buttons_;  // SDL_GameControllerButton
};

}  // namespace dz::desktop
