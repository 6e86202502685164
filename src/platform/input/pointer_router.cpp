#include "platform/input/pointer_router.h"

#include <algorithm>

#include "platform/ui/raycast.h"

namespace dz {

PointerRouter::Capture* PointerRouter::Find(int pointerId) {
  for (Capture& c : captures_) {
    if (c.pointerId == pointerId) return &c;
  }
  return nullptr;
}

void PointerRouter::Route(Engine& engine, std::span<const Touch> pointers) {
  for (const Touch& p : pointers) {
    const PointerEvent event{p.fingerId, p.position, p.deltaPosition};
    if (p.phase == TouchPhase::Began) {
      if (Selectable* widget = UiRaycast(engine, p.position)) {
        captures_.push_back(Capture{p.fingerId, Ref<Selectable>(widget)});
        widget->OnPointerDown(event);
      }
      continue;
    }
    Capture* capture = Find(p.fingerId);
    if (!capture) continue;
    // Look the widget up afresh each time: a handler may have destroyed or hidden it.
    Selectable* widget = capture->widget.get();
    const bool isLive = widget && widget->IsInteractable();
    switch (p.phase) {
      case TouchPhase::Moved:
        if (isLive) widget->OnDrag(event);
        break;
      case TouchPhase::Ended:
      case TouchPhase::Canceled:
        // The release always reaches the widget, so it can let go even when it stopped
        // taking input meanwhile; only a live widget is clicked.
        if (widget) {
          widget->OnPointerUp(event);
          if (p.phase == TouchPhase::Ended && isLive && UiRaycast(engine, p.position) == widget) {
            widget->OnPointerClick(event);
          }
        }
        break;
      case TouchPhase::Began:
      case TouchPhase::Stationary:
        break;
    }
  }
  // Pointers that ended, and pointers no longer reported at all, let go.
  std::erase_if(captures_, [&](const Capture& c) {
    for (const Touch& p : pointers) {
      if (p.fingerId == c.pointerId)
        return p.phase == TouchPhase::Ended || p.phase == TouchPhase::Canceled;
    }
    return true;
  });
}

}  // namespace dz
