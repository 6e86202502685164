// A button widget: Click() raises onClick when the button is interactable and visible, as a
// tap on it does (taps reach it through UiRaycast and the input service's pointer routing).
#pragma once

#include "platform/core/events.h"
#include "platform/core/fields.h"
#include "platform/ui/selectable.h"

namespace dz {

class Button : public Selectable {
 public:
  Event<> onClick;  // handlers may add and remove handlers, RemoveAll() included

  // False (and nothing raised) when the button is hidden, disabled, not interactable or
  // inside a CanvasGroup that is not interactable.
  bool Click();

  void OnPointerClick(const PointerEvent& /*event*/) override { Click(); }

  static void Fields(FieldList<Button>& f) { f("interactable", &Button::interactable); }
};

}  // namespace dz
