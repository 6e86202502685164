// TouchArea: an on-screen pad (the camera look pad). A finger (or the mouse) that goes down
// on the pad's rectangle drives it until it is lifted, even when it slides off the pad; its
// movement during a frame, in canvas units times `sensitivity`, is the pad's Delta() for that
// frame. The input service adds the deltas of every enabled pad to the axes "Mouse X" and
// "Mouse Y" (it finds them among the engine's enabled components; a pad knows nothing of
// input). Only the first finger on the pad counts; a second one is ignored.
#pragma once

#include <cstdint>

#include "platform/core/fields.h"
#include "platform/ui/selectable.h"

namespace dz {

class TouchArea : public Selectable {
 public:
  float sensitivity = 1;  // look units per canvas unit of finger travel [Limit: >= 0]

  // This frame's movement of the finger on the pad; zero on frames without movement.
  // Valid from the start of the frame (input) to the start of the next.
  Vec2 Delta() const;
  bool IsPressed() const { return pointerId_ != kNoPointer; }

  void OnDisable() override;
  void OnPointerDown(const PointerEvent& event) override;
  void OnDrag(const PointerEvent& event) override;
  void OnPointerUp(const PointerEvent& event) override;

  static void Fields(FieldList<TouchArea>& f) {
    f("interactable", &TouchArea::interactable)("sensitivity", &TouchArea::sensitivity);
  }

 private:
  static constexpr int kNoPointer = -1000;
  int pointerId_ = kNoPointer;
  Vec2 delta_;               // canvas units, before the sensitivity
  int64_t deltaFrame_ = -1;  // the frame delta_ belongs to
};

}  // namespace dz
