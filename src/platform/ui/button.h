// A button widget: Click() raises onClick when the button is interactable and its object
// is active, as a tap on a visible button does.
#pragma once

#include "platform/component.h"
#include "platform/events.h"
#include "platform/fields.h"

namespace dz {

class Button : public Component {
 public:
  bool interactable = true;
  Event<> onClick;

  // False (and nothing raised) when the button is hidden, disabled or not interactable.
  bool Click();

  static void Fields(FieldList<Button>& f) { f("interactable", &Button::interactable); }
};

}  // namespace dz
