// InputService: the engine's input, sampled once per frame. It is an engine service (made on
// first use, see Engine::Service) and a system: at the start of every frame (step 2 of the
// frame) it samples its source, works out what went down and up since the previous frame,
// the touch phases and the smoothed axes, and routes the pointers to the UI (pointer_router.h).
// Everything read from it is this frame's value, valid from that point to the next frame's
// start; "down" and "up" are true in exactly one frame.
//
// Without a source nothing is ever pressed. Game code reads it through the Input facade.
#pragma once

#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/engine.h"
#include "platform/input/input_source.h"
#include "platform/input/pointer_router.h"
#include "platform/input/touch.h"

namespace dz {

class InputService final : public EngineService, public EngineSystem {
 public:
  explicit InputService(Engine& engine);
  ~InputService() override;

  // Replaces the source; the new one is first sampled at the next frame's start. Fingers
  // and buttons held on the old source are released then (with their Ended / up frame).
  void SetSource(std::unique_ptr<InputSource> source);
  template <class S, class... A>
  S& EmplaceSource(A&&... args) {
    auto made = std::make_unique<S>(std::forward<A>(args)...);
    S& ref = *made;
    SetSource(std::move(made));
    return ref;
  }

  // Touches also drive mouse button 0 and the mouse position (the first finger), as phones
  // report them to game code that reads the mouse. Default on.
  bool simulateMouseWithTouches = true;

  // Makes GetAxis(name) follow the raw value at most unitsPerSecond per real second (and
  // jump to 0 when the raw value changes sign), as keyboard axes do. 0 or less: GetAxis
  // equals GetAxisRaw (the default for every axis: the on-screen stick is already smooth).
  void SetAxisSmoothing(std::string name, float unitsPerSecond);

  void BeginFrame() override;

  // The source's value (0 for unknown names); "Mouse X" / "Mouse Y" include the enabled look
  // pads' (ui/touch_area.h).
  float GetAxisRaw(std::string_view name) const;
  float GetAxis(std::string_view name) const;
  bool GetButton(std::string_view name) const;
  bool GetButtonDown(std::string_view name) const;
  bool GetButtonUp(std::string_view name) const;
  // Buttons 0 (left), 1 (right), 2 (middle); false for others.
  bool GetMouseButton(int button) const;
  bool GetMouseButtonDown(int button) const;
  bool GetMouseButtonUp(int button) const;
  Vec2 mousePosition() const { return mousePosition_; }
  // This frame's touches: held ones, and those that ended or were cancelled since the
  // previous frame.
  std::span<const Touch> touches() const { return touches_; }

 private:
  void UpdateTouches();
  void UpdateMouse();
  void UpdateSmoothedAxes(float realSeconds);
  void RoutePointers();
  Vec2 LookPadDelta() const;

  Engine& engine_;
  std::unique_ptr<InputSource> source_;
  InputState current_, previous_;
  std::vector<Touch> touches_;
  std::array<bool, kMouseButtonCount> mouseHeld_{}, mouseHeldBefore_{};
  Vec2 mousePosition_;
  std::vector<Touch> pointers_;  // touches plus the left mouse button, for the UI
  Vec2 mousePointerLast_;
  bool mousePointerHeld_ = false;
  struct Smoothing {
    float unitsPerSecond = 0;
    float value = 0;
  };
  std::map<std::string, Smoothing, std::less<>> smoothing_;
  PointerRouter router_;
};

}  // namespace dz
