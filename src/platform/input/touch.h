// Touch: one finger on the screen as game code reads it, for the current frame.
#pragma once

#include "platform/foundation/math.h"

namespace dz {

// Began: the frame the finger went down. Moved / Stationary: held, with or without movement
// since the previous frame. Ended: the first frame after it was lifted (at its last
// position). Canceled: the system took the touch away (it is reported once, then gone).
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;    // stable while the finger stays down; reused afterwards
  Vec2 position;       // screen pixels, origin bottom left
  Vec2 deltaPosition;  // pixels moved since the previous frame (zero on Began and Ended)
  TouchPhase phase = TouchPhase::Canceled;
};

}  // namespace dz
