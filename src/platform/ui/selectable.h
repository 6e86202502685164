// Selectable: the base of the widgets that take taps (Button, Slider, TouchArea). A widget
// takes input only while it is visible (its object active, itself enabled), its own
// interactable flag is set and no CanvasGroup above it withholds interaction.
//
// Pointer hooks are called by the input service's pointer routing at the start of the
// frame (see input/pointer_router.h): the widget under a pointer when it goes down receives
// that pointer's drags and its release; a release over the same widget is also a click.
#pragma once

#include "platform/core/component.h"
#include "platform/foundation/math.h"

namespace dz {

struct PointerEvent {
  int pointerId = 0;  // a touch's finger id, or kMousePointerId
  Vec2 position;      // screen pixels, origin bottom left
  Vec2 delta;         // pixels moved since the previous frame

  static constexpr int kMousePointerId = -1;
};

class Selectable : public Component {
 public:
  bool interactable = true;

  // Visible, interactable and not inside a non-interactable group.
  bool IsInteractable() const;

  virtual void OnPointerDown(const PointerEvent& /*event*/) {}
  virtual void OnDrag(const PointerEvent& /*event*/) {}
  // The pointer that went down on this widget went up or was cancelled.
  virtual void OnPointerUp(const PointerEvent& /*event*/) {}
  // Released over the widget it went down on.
  virtual void OnPointerClick(const PointerEvent& /*event*/) {}
};

}  // namespace dz
