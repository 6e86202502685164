// DesktopInputSource: the window's keyboard, mouse, touch screen and game controllers as the
// input service reads them (input/input_source.h). The window front end hands it every SDL
// event; the service samples it at the start of each frame.
//
//   Fingers and the left mouse button are the phone's pointers: they reach the HUD as touches
//   and the mouse, so buttons are tapped and the look pad is dragged as on a phone. On top of
//   that the source plays the on-screen input layer: a pointer that goes down on the stick's
//   area drives "Horizontal" / "Vertical" until it is lifted, and one that goes down on a
//   button's area holds that button (the front end says where those areas are each frame).
//
//   Keys (by position, so WASD is the same on every layout):
//     W A S D              "Horizontal" / "Vertical", added to the stick and kept in -1..1
//     Up / Down arrows     "Vertical" too (forward, back)
//     Left / Right arrows  "Mouse X": turn, kLookKeysUnitsPerSecond
//     Page Up / Page Down  "Mouse Y": look up and down
//     Shift  "Sprint"   Space  "Jump"   F  "AttackBat"
//   The mouse wheel is "Mouse ScrollWheel", kWheelUnitsPerNotch per notch, for one frame.
//   Game controllers' sticks and buttons are added as game_controller.h says.
//
// A press and release that both fall between two samples (a quick tap or click) is still seen
// held for one frame. Mouse events that SDL makes up from touches are ignored: the fingers
// themselves are reported.
#pragma once

#include <SDL.h>

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop/game_controller.h"
#include "platform/desktop/held_presses.h"
#include "platform/input/input_source.h"
#include "platform/ui/rect.h"

namespace dz::desktop {

// How SDL's window coordinates (origin top left, in window units) map to the game's screen
// pixels (origin bottom left). The two differ on high-density displays.
struct ScreenMapping {
  int windowWidth = 1280;  // window units
  int windowHeight = 720;
  int pixelWidth = 1280;  // the drawable size, the game's Screen size
  int pixelHeight = 720;
};

class DesktopInputSource final : public InputSource {
 public:
  // "Mouse X" / "Mouse Y" per second while a look key is held: degrees with the follow camera.
  static constexpr float kLookKeysUnitsPerSecond = 120;
  // "Mouse ScrollWheel" per notch, as desktop engines report it; positive is away from the user.
  static constexpr float kWheelUnitsPerNotch = 0.1f;

  void SetMapping(const ScreenMapping& mapping) { mapping_ = mapping; }

  // Takes one event; events that are not input (window, quit, ...) are ignored. Controllers'
  // events need their controller open (GameControllers) unless they are pushed.
  void Handle(const SDL_Event& event);
  // Lets go of everything: keys and buttons are released, fingers cancelled. For a window that
  // loses focus, so that nothing stays held while it is away.
  void ReleaseAll();

  // The on-screen stick's area in screen pixels, or none while the stick is hidden (which lets
  // go of a pointer holding it). The stick's position is the pointer's offset from the area's
  // centre over half its smaller side, at most length 1.
  void SetStickArea(std::optional<Rect> area);
  // An on-screen button's area in screen pixels, or none while it is hidden.
  void SetButtonArea(const std::string& button, std::optional<Rect> area);

  // The stick as the pointer holds it now, length <= 1; zero when no pointer holds it.
  Vec2 stick() const;
  // The wheel notches turned since the last sample, which the next sample reports.
  float pendingWheelNotches() const { return wheelNotches_; }

  // Writes the state; "Mouse X" / "Mouse Y" from the look keys use the frame's real time
  // (Time::unscaledDeltaTime), so call it at a frame's start, after the clocks advanced.
  void Sample(InputState& out) override;

 private:
  // A finger or the mouse's left button, while it is held.
  struct Pointer {
    int id = 0;  // fingers: the lowest id not in use; the mouse: kMousePointer
    SDL_TouchID touchId = 0;
    SDL_FingerID sdlFinger = 0;
    Vec2 position;                     // screen pixels, origin bottom left
    bool isDownSinceSample = true;     // no sample has seen it yet
    bool isLiftedAfterSample = false;  // let go before any sample saw it: lifted after the next
  };
  static constexpr int kMousePointer = -1;

  Vec2 FromWindow(float x, float y) const;
  Vec2 FromNormalised(float x, float y) const;
  Pointer* FindFinger(SDL_TouchID touch, SDL_FingerID finger);
  Pointer* FindPointer(int id);
  void PointerDown(Pointer pointer);
  void PointerUp(int id);
  void RemovePointer(int id);
  int FreeFingerId() const;
  void SetMouseButton(int button, bool isDown);
  float KeyAxis(SDL_Scancode negative, SDL_Scancode positive) const;

  ScreenMapping mapping_;
  std::vector<Pointer> pointers_;
  std::vector<RawTouch> canceledTouches_;  // reported once, by the next sample
  HeldPresses<SDL_Scancode> keys_;
  GamepadInput gamepad_;
  // Mouse buttons held, and those let go since the last sample after going down since it:
  // they are released once that sample has seen them.
  std::array<bool, kMouseButtonCount> mouse_{}, mouseDownSinceSample_{}, mouseToRelease_{};
  Vec2 mousePosition_;
  float wheelNotches_ = 0;

  std::optional<Rect> stickArea_;
  std::map<std::string, std::optional<Rect>, std::less<>> buttonAreas_;
  // Which pointer holds the stick, and the button each other pointer holds, by pointer id.
  std::optional<int> stickPointer_;
  std::map<int, std::string> buttonPointers_;
};

}  // namespace dz::desktop
