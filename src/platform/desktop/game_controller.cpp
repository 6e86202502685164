/*
 * Opens and closes SDL controllers as they come and go, and turns their events into input state
 * that AddTo samples. GameControllers and GamepadInput share no data: each is fed SDL events
 * through its own Handle and keys its records by joystick instance id. Axis events overwrite
 * stored values, button events go through HeldPresses, and AddTo merges both into an InputState.
 */
#include "platform/desktop/game_controller.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "platform/foundation/log.h"

namespace dz::desktop {
namespace {

constexpr const char* kMappingFileVariable = "SDL_GAMECONTROLLERCONFIG_FILE";

struct PadButton {
  SDL_GameControllerButton button;
  const char* name;
};

constexpr PadButton kPadButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, "Jump"},
    {SDL_CONTROLLER_BUTTON_X, "AttackBat"},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "Sprint"},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, "Sprint"},
};

// Sint16 reaches -32768, which divides to slightly below -1, hence the clamp.
float AxisValue(Sint16 value) { return Mathf::Clamp(value / 32767.0f, -1.0f, 1.0f); }

// Past the dead zone the stick's travel is spread over the whole range again, so that a
// slight push walks slowly instead of jumping to a fifth of full speed.
Vec2 OutsideDeadZone(Vec2 raw) {
  const float length = Magnitude(raw);
  // This return also keeps a centred stick, length 0, from the division by length below.
  if (length <= GamepadInput::kDeadZone) return Vec2::zero();
  // A tilt of 0.6 gives (0.6 - 0.2) / 0.8 = 0.5; the cap matters for diagonals, whose raw length
  // can exceed 1.
  const float scaled =
      std::min(1.0f, (length - GamepadInput::kDeadZone) / (1 - GamepadInput::kDeadZone));
  return raw * (scaled / length);
}

}  // namespace

bool AddMappingsFromConfigFile() {
  const char* file = std::getenv(kMappingFileVariable);
  if (!file || !*file) return true;
  // SDL returns the number of mappings added, or -1 on error, so a file that adds none still
  // counts as read.
  if (SDL_GameControllerAddMappingsFromFile(file) < 0) {
    Log::Warning(fmt::format("The controller mappings in {} ({}) could not be read: {}", file,
                             kMappingFileVariable, SDL_GetError()));
    return false;
  }
  Log::Message(fmt::format("Controller mappings read from {}", file));
  return true;
}

GameControllers::GameControllers() {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    Log::Warning(fmt::format("No game controllers: {}", SDL_GetError()));
    return;
  }
  isStarted_ = true;
  AddMappingsFromConfigFile();
}

GameControllers::~GameControllers() {
  // Controllers are closed while the subsystem still runs; quitting comes after.
  for (const auto& [id, controller] : open_) SDL_GameControllerClose(controller);
  open_.clear();
  if (isStarted_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void GameControllers::Handle(const SDL_Event& event) {
  if (!isStarted_) return;
  if (event.type == SDL_CONTROLLERDEVICEADDED) {
    // `which` is the device index here, the instance id everywhere else.
    SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which);
    if (!controller) {
      Log::Warning(fmt::format("The game controller could not be opened: {}", SDL_GetError()));
      return;
    }
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    // SDL counts openings of one device, so closing the duplicate leaves the stored pointer valid.
    if (!open_.emplace(id, controller).second) {
      SDL_GameControllerClose(controller);  // reported twice: one opening is kept
      return;
    }
    const char* name = SDL_GameControllerName(controller);
    Log::Message(fmt::format("Game controller connected: {}", name ? name : "unnamed"));
  } else if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
    const auto found = open_.find(event.cdevice.which);
    if (found == open_.end()) return;
    SDL_GameControllerClose(found->second);
    open_.erase(found);
    Log::Message("Game controller disconnected");
  }
}

void GamepadInput::Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_CONTROLLERAXISMOTION:
      if (event.caxis.axis < SDL_CONTROLLER_AXIS_MAX) {
        // The first movement creates the controller's entry with every other axis at zero.
        axes_[event.caxis.which][event.caxis.axis] = AxisValue(event.caxis.value);
      }
      break;
    case SDL_CONTROLLERBUTTONDOWN:
      buttons_.Down({event.cbutton.which, event.cbutton.button});
      break;
    case SDL_CONTROLLERBUTTONUP:
      buttons_.Up({event.cbutton.which, event.cbutton.button});
      break;
    case SDL_CONTROLLERDEVICEREMOVED: {
      const SDL_JoystickID gone = event.cdevice.which;
      axes_.erase(gone);
      // A copy, because Up may erase from the set being walked. A button pressed since the last
      // sample stays held until the next one, like any quick tap.
      std::set<std::pair<SDL_JoystickID, int>> held = buttons_.held();
      for (const auto& key : held) {
        if (key.first == gone) buttons_.Up(key);
      }
      break;
    }
    default:
      break;
  }
}

void GamepadInput::ReleaseAll() {
  // A stick still tilted now reads as centred until its next motion event.
  axes_.clear();
  buttons_.Clear();
}

Vec2 GamepadInput::Stick(SDL_GameControllerAxis x, SDL_GameControllerAxis y) const {
  Vec2 sum;
  // The dead zone applies to each controller before summing, so small drifts on several pads
  // cannot add up to movement.
  for (const auto& [id, axes] : axes_) sum += OutsideDeadZone({axes[x], -axes[y]});
  return ClampMagnitude(sum, 1);
}

Vec2 GamepadInput::moveStick() const {
  return Stick(SDL_CONTROLLER_AXIS_LEFTX, SDL_CONTROLLER_AXIS_LEFTY);
}

Vec2 GamepadInput::lookStick() const {
  return Stick(SDL_CONTROLLER_AXIS_RIGHTX, SDL_CONTROLLER_AXIS_RIGHTY);
}

void GamepadInput::AddTo(InputState& out, float realSeconds) {
  const Vec2 move = moveStick();
  // Look is a rate, so it scales with time: full tilt over 0.016 s adds 180 * 0.016 = 2.88. Move
  // is a position and does not.
  const Vec2 look = lookStick() * (kLookUnitsPerSecond * realSeconds);
  // A key's 1 plus a stick's 0.5 stays at 1, so combining devices gives no extra speed.
  out.axes["Horizontal"] = Mathf::Clamp(out.axes["Horizontal"] + move.x, -1.0f, 1.0f);
  out.axes["Vertical"] = Mathf::Clamp(out.axes["Vertical"] + move.y, -1.0f, 1.0f);
  out.axes["Mouse X"] += look.x;
  out.axes["Mouse Y"] += look.y;

  for (const auto& [id, button] : buttons_.held()) {
    for (const PadButton& binding : kPadButtons) {
      if (binding.button == button) out.heldButtons.insert(binding.name);
    }
  }
  for (const auto& [id, axes] : axes_) {
    if (axes[SDL_CONTROLLER_AXIS_TRIGGERRIGHT] >= kTriggerPressed)
      out.heldButtons.insert("AttackBat");
  }
  // Must follow the reading of held(): it drops the taps just reported, and without it they would
  // stay held.
  buttons_.Sampled();
}

}  // namespace dz::desktop
