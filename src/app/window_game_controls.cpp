/*
 * Ties the on-screen HUD to the window's keyboard, mouse and controller input. BeforeFrame hands
 * the input source the screen areas of the joystick and the held buttons and lends the camera some
 * zoom; AfterFrame must follow it, because it moves the knob and takes that zoom back using values
 * BeforeFrame stored. Key and controller presses come in between frames and end in a button's
 * Click or in BackKey. The d-pad focus is kept as a reference plus a screen point, and is checked
 * against what a tap would hit whenever it is used.
 */
#include "app/window_game_controls.h"

#include <cmath>
#include <optional>
#include <string_view>
#include <utility>

#include "flow/help_page.h"
#include "flow/pause_panel.h"
#include "hud/ui_handler.h"
#include "platform/desktop/desktop_input.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/camera/camera.h"
#include "platform/ui/raycast.h"
#include "platform/ui/rect_transform.h"
#include "player/jorv_camera_follow.h"

namespace dz {
namespace {

bool IsShown(const GameObject* object) { return object && object->activeInHierarchy(); }

// Accepts null, so the result of a Find can be passed straight in; a missing object and a hidden
// one both give nullptr.
RectTransform* ShownRect(Transform* t) {
  if (!t || !IsShown(&t->gameObject())) return nullptr;
  return t->gameObject().GetComponent<RectTransform>();
}

Vec2 Centre(const Button& button) {
  const RectTransform* rect = button.GetComponent<RectTransform>();
  return rect ? rect->ScreenRect().center() : Vec2::zero();
}

HelpPage* OpenHelpPage(const UI_Handler& hud) {
  const GameObject* panel = hud.PausePanel.get();
  const PausePanel* pause = panel ? panel->GetComponent<PausePanel>() : nullptr;
  HelpPage* page = pause ? pause->Help.get() : nullptr;
  return page && page->IsOpen() ? page : nullptr;
}

// The default stands for right, so callers must pass only the four d-pad buttons, as
// HandleControllerButton does.
Vec2 DpadDirection(SDL_GameControllerButton button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return Vec2::up();
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return Vec2::down();
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return Vec2::left();
    default: return Vec2::right();
  }
}

// Rows from the top, each from the left.
bool IsEarlierInReadingOrder(Vec2 a, Vec2 b) {
  // Screen y grows upwards, so the larger y comes first. Centres at y 300 and 299.5 count as one
  // row, and the smaller x then decides.
  constexpr float kSameRow = 1;  // pixels
  return a.y > b.y + kSameRow || (std::abs(a.y - b.y) <= kSameRow && a.x < b.x);
}

// Shown, interactable, on the screen, and on top where a tap at its centre lands.
bool IsReachable(Engine& engine, Button& button) {
  if (!button.gameObject().activeInHierarchy() || !button.IsInteractable()) return false;
  const Vec2 at = Centre(button);
  const bool isOnScreen = at.x >= 0 && at.y >= 0 &&
                          at.x <= static_cast<float>(Screen::width()) &&
                          at.y <= static_cast<float>(Screen::height());
  return isOnScreen && UiRaycast(engine, at) == &button;
}

// The first test is a suffix, so "ShopBackButton" matches; the second is the whole name, so
// "ShopCloseButton" does not.
bool IsBackButtonName(std::string_view name) {
  return name.ends_with("BackButton") || name == "CloseButton";
}

}  // namespace

void WindowGameControls::BeforeFrame(Engine& engine, desktop::DesktopInputSource& input) {
  UI_Handler* hud = UI_Handler::Instance.get();
  GameObject* controls = hud ? hud->PlayerControls.get() : nullptr;
  RectTransform* joystick = controls ? ShownRect(controls->transform().Find("Joystick")) : nullptr;
  input.SetStickArea(joystick ? std::optional(joystick->ScreenRect()) : std::nullopt);
  RectTransform* knob = joystick ? ShownRect(joystick->transform().Find("Knob")) : nullptr;
  // The rest position is read only when a different knob turns up: AfterFrame moves the knob, so
  // reading it on each frame would take a pushed position for the rest and let the knob drift.
  if (knob != knob_.get()) {
    knob_ = Ref<RectTransform>(knob);
    if (knob) knobRest_ = knob->anchoredPosition;
  }
  // Half the shorter side, so a 200 by 160 joystick gives a travel of 80.
  if (joystick) knobTravel_ = std::min(joystick->rect().width, joystick->rect().height) / 2;

  // The buttons a finger holds down, each while it is shown and takes input.
  auto findButton = [controls](std::string_view name) -> Button* {
    Transform* t = controls ? controls->transform().Find(name) : nullptr;
    return t ? t->gameObject().GetComponent<Button>() : nullptr;
  };
  const std::pair<const char*, Button*> heldButtons[] = {
      {"AttackBat", hud ? hud->PlayerAttack_Btn.get() : nullptr},
      {"Jump", findButton("JumpButton")},
      {"Sprint", findButton("SprintButton")},
  };
  for (const auto& [inputButton, button] : heldButtons) {
    const RectTransform* rect =
        button && button->IsInteractable() ? button->GetComponent<RectTransform>() : nullptr;
    // Passed on each frame even without an area, so that a button that is missing or takes no
    // input does not keep its earlier rectangle.
    input.SetButtonArea(inputButton, rect ? std::optional(rect->ScreenRect()) : std::nullopt);
  }

  const float wheel =
      input.pendingWheelNotches() * desktop::DesktopInputSource::kWheelUnitsPerNotch;
  // The scene is searched only on frames where the wheel turned; otherwise zoomed_ becomes empty
  // and AfterFrame has nothing to restore.
  JorvCameraFollow* camera = wheel != 0 ? engine.FindObjectOfType<JorvCameraFollow>() : nullptr;
  zoomed_ = Ref<JorvCameraFollow>(camera);
  if (camera) {
    zoomBefore_ = camera->scrollInput;
    // Added to the value already there: two notches are 0.2 wheel units, which lowers scrollInput
    // by 0.4.
    camera->scrollInput = zoomBefore_ + wheel * kZoomPerWheelUnit;
  }
}

void WindowGameControls::AfterFrame(const desktop::DesktopInputSource& input) {
  if (RectTransform* knob = knob_.get())
    knob->anchoredPosition = knobRest_ + input.stick() * knobTravel_;
  // Puts back the saved value instead of subtracting the zoom, so whatever was written to
  // scrollInput during the frame is dropped too.
  if (JorvCameraFollow* camera = zoomed_.get()) camera->scrollInput = zoomBefore_;
  zoomed_ = {};
}

bool WindowGameControls::HandleKeyDown(SDL_Scancode key) {
  UI_Handler* hud = UI_Handler::Instance.get();
  switch (key) {
    case SDL_SCANCODE_E:
      if (hud) PressContextButton(*hud);
      // The key counts as handled even with no HUD or no context button shown.
      return true;
    case SDL_SCANCODE_ESCAPE:
      if (hud) BackKey(*hud);
      return true;
    default:
      return false;
  }
}

bool WindowGameControls::HandleControllerButton(Engine& engine,
                                                SDL_GameControllerButton button) {
  UI_Handler* hud = UI_Handler::Instance.get();
  switch (button) {
    case SDL_CONTROLLER_BUTTON_Y:
      if (hud) PressContextButton(*hud);
      return true;
    case SDL_CONTROLLER_BUTTON_START:
      if (hud) BackKey(*hud);
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      MoveFocus(engine, DpadDirection(button));
      return true;
    case SDL_CONTROLLER_BUTTON_A: {
      Button* target = focused(engine);
      if (!target) return false;  // "Jump"
      // In the running game the focus goes with the press, so that the next A jumps again.
      const bool isPlaying = hud && Time::timeScale() > 0;
      // isPlaying is taken before the click, since the click itself may pause or resume the game.
      target->Click();
      if (isPlaying) focused_ = {};
      return true;
    }
    case SDL_CONTROLLER_BUTTON_B: {
      for (Button* candidate : ReachableButtons(engine)) {
        if (IsBackButtonName(candidate->gameObject().name())) {
          candidate->Click();
          // Returning here keeps one press from closing two things: BackKey runs only when no back
          // or close button was reachable.
          return true;
        }
      }
      if (hud) BackKey(*hud, /*mayOpenPause=*/false);
      return true;
    }
    default:
      return false;
  }
}

// An unreachable button is hidden from callers but not forgotten: focused_ keeps it, so the focus
// returns if the button can be tapped again before another takes its place.
Button* WindowGameControls::focused(Engine& engine) const {
  Button* button = focused_.get();
  return button && IsReachable(engine, *button) ? button : nullptr;
}

void WindowGameControls::MoveFocus(Engine& engine, Vec2 direction) {
  const std::vector<Button*> buttons = ReachableButtons(engine);
  if (buttons.empty()) return;
  Button* current = focused(engine);
  // Refreshed on each move, because the button may have shifted since it was focused.
  if (current) focusPoint_ = Centre(*current);
  // From the focused button, or from where a focus that went away was.
  Button* next = focusPoint_ ? NextInDirection(buttons, *focusPoint_, direction) : nullptr;
  if (!next && current) return;  // at the edge: the focus stays
  if (!next) {
    // A first focus: the first button in reading order.
    next = buttons.front();
    for (Button* b : buttons) {
      if (IsEarlierInReadingOrder(Centre(*b), Centre(*next))) next = b;
    }
  }
  focused_ = Ref<Button>(next);
  focusPoint_ = Centre(*next);
}

std::vector<Button*> ReachableButtons(Engine& engine) {
  std::vector<Button*> reachable;
  // Each enabled button that is interactable and on the screen costs a raycast, and the list is
  // built anew on every call.
  for (Button* button : engine.EnabledOf<Button>()) {
    if (IsReachable(engine, *button)) reachable.push_back(button);
  }
  return reachable;
}

Button* NextInDirection(std::span<Button* const> candidates, Vec2 from, Vec2 direction) {
  // Going sideways counts double, so that the button straight below is chosen over a nearer
  // one below and to the side. Of two as near, the first in reading order.
  constexpr float kSidewaysWeight = 2;
  constexpr float kMinAhead = 1;   // pixels: a button level with `from` is not ahead
  constexpr float kAsNear = 0.5f;  // pixels of score
  Button* best = nullptr;
  float bestScore = 0;
  for (Button* candidate : candidates) {
    const Vec2 at = Centre(*candidate);
    const Vec2 offset = at - from;
    const float ahead = offset.x * direction.x + offset.y * direction.y;
    // This also rules out the focused button itself, whose centre is 0 ahead of `from`.
    if (ahead < kMinAhead) continue;
    const float sideways = std::abs(offset.x * direction.y - offset.y * direction.x);
    // Moving down from (0, 0), a button at (0, -100) scores 100, while one at (40, -60) scores 60
    // + 2 x 40 = 140 and loses, though it is closer.
    const float score = ahead + kSidewaysWeight * sideways;
    // Scores of 100 and 100.4 count as equal, so rounding in the layout does not decide between
    // two buttons placed symmetrically.
    const bool isNearer =
        !best || score < bestScore - kAsNear ||
        (score <= bestScore + kAsNear && IsEarlierInReadingOrder(at, Centre(*best)));
    if (isNearer) {
      best = candidate;
      bestScore = score;
    }
  }
  return best;
}

bool PressContextButton(UI_Handler& hud) {
  // The list order is the priority when several are shown. A button whose Click returns false is
  // passed over and the next one is tried.
  for (const Ref<Button>* ref :
       {&hud.BuyButton, &hud.PickDeduzIzoBtn, &hud.PlaceDeduzIzoBtn, &hud.SellDeduzIzoBtn,
        &hud.StealDeduzIzoBtn, &hud.PlayButton, &hud.ExitButton}) {
    Button* button = ref->get();
    if (button && IsShown(&button->gameObject()) && button->Click()) return true;
  }
  return false;
}

void BackKey(UI_Handler& hud, bool mayOpenPause) {
  // One layer closes per call, innermost first: the controls page is reached through the pause
  // panel, so testing that panel first would resume the game with the page still open.
  if (HelpPage* page = OpenHelpPage(hud)) {
    page->Close();
  } else if (IsShown(hud.PausePanel.get())) {
    hud.ResumeGame();
  } else if (IsShown(hud.SettingsPanel.get())) {
    hud.ToggleSettingsPanel(false);
  } else if (IsShown(hud.BackPack_Panel.get())) {
    hud.ToggleBackPackPanel(false);
  } else if (!hud.isPaused && mayOpenPause) {
    hud.TogglePausePanel(true);
  }
}

}  // namespace dz
