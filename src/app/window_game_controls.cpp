#include "app/window_game_controls.h"

#include <optional>
#include <string_view>
#include <utility>

#include "flow/ui_handler.h"
#include "platform/desktop/desktop_input.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/ui/rect_transform.h"
#include "player/jorv_camera_follow.h"

namespace dz {
namespace {

bool IsShown(const GameObject* object) { return object && object->activeInHierarchy(); }

RectTransform* ShownRect(Transform* t) {
  if (!t || !IsShown(&t->gameObject())) return nullptr;
  return t->gameObject().GetComponent<RectTransform>();
}

}  // namespace

void WindowGameControls::BeforeFrame(Engine& engine, desktop::DesktopInputSource& input) {
  UI_Handler* hud = UI_Handler::Instance.get();
  GameObject* controls = hud ? hud->PlayerControls.get() : nullptr;
  RectTransform* joystick = controls ? ShownRect(controls->transform().Find("Joystick")) : nullptr;
  input.SetStickArea(joystick ? std::optional(joystick->ScreenRect()) : std::nullopt);
  RectTransform* knob = joystick ? ShownRect(joystick->transform().Find("Knob")) : nullptr;
  if (knob != knob_.get()) {
    knob_ = Ref<RectTransform>(knob);
    if (knob) knobRest_ = knob->anchoredPosition;
  }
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
    input.SetButtonArea(inputButton, rect ? std::optional(rect->ScreenRect()) : std::nullopt);
  }

  const float wheel =
      input.pendingWheelNotches() * desktop::DesktopInputSource::kWheelUnitsPerNotch;
  JorvCameraFollow* camera = wheel != 0 ? engine.FindObjectOfType<JorvCameraFollow>() : nullptr;
  zoomed_ = Ref<JorvCameraFollow>(camera);
  if (camera) {
    zoomBefore_ = camera->scrollInput;
    camera->scrollInput = zoomBefore_ + wheel * kZoomPerWheelUnit;
  }
}

void WindowGameControls::AfterFrame(const desktop::DesktopInputSource& input) {
  if (RectTransform* knob = knob_.get())
    knob->anchoredPosition = knobRest_ + input.stick() * knobTravel_;
  if (JorvCameraFollow* camera = zoomed_.get()) camera->scrollInput = zoomBefore_;
  zoomed_ = {};
}

bool WindowGameControls::HandleKeyDown(SDL_Scancode key) {
  UI_Handler* hud = UI_Handler::Instance.get();
  switch (key) {
    case SDL_SCANCODE_E:
      if (hud) PressContextButton(*hud);
      return true;
    case SDL_SCANCODE_ESCAPE:
      if (hud) BackKey(*hud);
      return true;
    default:
      return false;
  }
}

bool PressContextButton(UI_Handler& hud) {
  for (const Ref<Button>* ref : {&hud.BuyButton, &hud.PickDeduzIzoBtn, &hud.PlaceDeduzIzoBtn,
                                 &hud.SellDeduzIzoBtn, &hud.StealDeduzIzoBtn}) {
    Button* button = ref->get();
    if (button && IsShown(&button->gameObject()) && button->Click()) return true;
  }
  return false;
}

void BackKey(UI_Handler& hud) {
  if (IsShown(hud.PausePanel.get())) {
    hud.ResumeGame();
  } else if (IsShown(hud.SettingsPanel.get())) {
    hud.ToggleSettingsPanel(false);
  } else if (IsShown(hud.BackPack_Panel.get())) {
    hud.ToggleBackPackPanel(false);
  } else if (!hud.isPaused) {
    hud.TogglePausePanel(true);
  }
}

}  // namespace dz
