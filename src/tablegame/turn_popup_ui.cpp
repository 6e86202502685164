/*
 * Shows a turn banner through one routine: Show sets the text and activates the object, then
 * PopupRoutine fades it in, holds it, fades it out and raises OnPopupFinished.
 */
#include "tablegame/turn_popup_ui.h"

#include <algorithm>

#include "platform/core/component_registry.h"
#include "platform/device/system_calls.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"

namespace dz {

void TurnPopupUI::Awake() {
  // A group assigned in the scene wins; the component's own object is only the fallback.
  if (!canvasGroup) canvasGroup = Ref<CanvasGroup>(GetComponent<CanvasGroup>());
  if (CanvasGroup* group = canvasGroup.get()) group->alpha = 0.0f;
}

std::string TurnPopupUI::GetTurnText(Turn turn) {
  switch (turn) {
    case Turn::Player: return "YOUR TURN";
    case Turn::AI: return "OPPONENT TURN";
  }
  return "";
}

void TurnPopupUI::Show(Turn turn) {
  if (Text* text = turnText.get()) text->text = GetTurnText(turn);
  gameObject().SetActive(true);
  StartRoutine(PopupRoutine(turn));
}

Routine TurnPopupUI::PopupRoutine(Turn turn) {
  co_await Fade(0, 1, showTime);
  co_await WaitForSeconds{holdTime};
  co_await Fade(1, 0, hideTime);
  if (turn == Turn::Player) SystemCalls::Vibrate();
  // Hidden before the event is raised, so a listener that calls Show again is not undone by this
  // line.
  gameObject().SetActive(false);
  OnPopupFinished.Invoke();
}

// Testing the time before dividing makes a zero duration jump straight to the end value. Otherwise
// alpha follows elapsed time: 0.3 s into a 0.6 s fade from 0 to 1 gives 0.5.
Routine TurnPopupUI::Fade(float from, float to, float duration) {
  float t = 0;
  while (true) {
    CanvasGroup* group = canvasGroup.get();
    if (t >= duration) {
      if (group) group->alpha = to;
      co_return;
    }
    t += Time::deltaTime();
    if (group) group->alpha = from + (to - from) * std::clamp(t / duration, 0.0f, 1.0f);
    co_await NextFrame{};
  }
}

DZ_REGISTER_COMPONENT(TurnPopupUI);

}  // namespace dz
