// PointerRouter: turns this frame's pointers (touches, and the mouse's left button) into UI
// events. A pointer that goes down is given to the widget UiRaycast finds under it; that
// widget keeps the pointer until it is lifted or cancelled: it gets the drags while it is
// interactable, and the release in any case (unless it was destroyed). A release over the
// widget it went down on, while it is interactable, is a click. Runs inside the input service's
// frame start.
#pragma once

#include <span>
#include <vector>

#include "platform/input/touch.h"
#include "platform/core/ref.h"
#include "platform/ui/selectable.h"

namespace dz {

class Engine;

class PointerRouter {
 public:
  // `pointers` are this frame's, with their phases; fingerId is the pointer id.
  void Route(Engine& engine, std::span<const Touch> pointers);

 private:
  struct Capture {
    int pointerId;
    Ref<Selectable> widget;
  };
  Capture* Find(int pointerId);

  std::vector<Capture> captures_;  // one per pointer held on a widget
};

}  // namespace dz
