// InputSource: where the input service reads the devices from. The service samples its
// source once at the start of every frame and works out presses, releases and touch phases
// itself by comparing with the previous sample, so a source only reports what is held now.
// Sources: ScriptedInputSource (tests, headless runs); a window source belongs to the window
// front end.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/math.h"

namespace dz {

inline constexpr int kMouseButtonCount = 3;  // 0 left, 1 right, 2 middle

// A finger as a device reports it.
struct RawTouch {
  int fingerId = 0;
  Vec2 position;          // screen pixels, origin bottom left
  bool canceled = false;  // the system took it away: reported once as Canceled
};

// The state of the devices at one instant.
struct InputState {
  std::map<std::string, float, std::less<>> axes;  // by name: sticks -1..1, "Mouse X/Y" deltas
  std::set<std::string, std::less<>> heldButtons;  // named buttons held down
  std::array<bool, kMouseButtonCount> mouseButtons{};
  Vec2 mousePosition;  // screen pixels
  std::vector<RawTouch> touches;
};

class InputSource {
 public:
  virtual ~InputSource() = default;
  // Writes the current state into `out` (which holds the previous sample, to be overwritten
  // completely). Called once per frame, at the frame's start.
  virtual void Sample(InputState& out) = 0;
};

}  // namespace dz
