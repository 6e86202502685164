/*
 * Turns one device sample per frame into the touch phases, mouse state, smoothed axes and UI
 * pointers that game code and widgets see. BeginFrame keeps two samples, and changes of named
 * buttons and touches come from comparing them, so a press and release that both fall between
 * samples go unnoticed. Its steps depend on their order: the mouse step reads the touches built
 * just before it, and routing comes last, so UI handlers that query input find this frame's
 * values. Look pad movement is not stored here but summed from the enabled pads on each read.
 */
#include "platform/input/input_service.h"

#include <algorithm>

#include "platform/ui/touch_area.h"

namespace dz {
namespace {

const RawTouch* FindRaw(const std::vector<RawTouch>& touches, int fingerId) {
  for (const RawTouch& t : touches) {
    if (t.fingerId == fingerId) return &t;
  }
  return nullptr;
}

bool IsHeld(TouchPhase phase) {
  return phase != TouchPhase::Ended && phase != TouchPhase::Canceled;
}

float Sign(float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); }

}  // namespace

InputService::InputService(Engine& engine) : engine_(engine) { engine_.AddSystem(this); }

InputService::~InputService() { engine_.RemoveSystem(this); }

// Both stored samples stay untouched, which lets the next BeginFrame see the old source's holds as
// released. The old source is destroyed at once, so a reference kept from EmplaceSource dangles.
void InputService::SetSource(std::unique_ptr<InputSource> source) { source_ = std::move(source); }

void InputService::SetAxisSmoothing(std::string name, float unitsPerSecond) {
  smoothing_[std::move(name)].unitsPerSecond = unitsPerSecond;
}

void InputService::BeginFrame() {
  // After the swap current_ holds the sample from two frames ago, so held state must be cleared
  // when no source overwrites it.
  std::swap(previous_, current_);
  if (source_) {
    source_->Sample(current_);
  } else {
    current_.axes.clear();
    current_.heldButtons.clear();
    current_.mouseButtons.fill(false);
    current_.touches.clear();
  }
  UpdateTouches();
  UpdateMouse();
  UpdateSmoothedAxes(engine_.time().unscaledDeltaTime);
  RoutePointers();
}

void InputService::UpdateTouches() {
  touches_.clear();
  for (const RawTouch& raw : current_.touches) {
    const RawTouch* before = FindRaw(previous_.touches, raw.fingerId);
    // A cancelled finger counts as gone: the same id reported uncancelled next frame is a new
    // Began, and a cancel repeated in the next sample is skipped.
    const bool wasHeld = before && !before->canceled;
    Touch t{raw.fingerId, raw.position, Vec2::zero(), TouchPhase::Began};
    if (raw.canceled) {
      if (!wasHeld) continue;  // never seen held: nothing to cancel
      t.phase = TouchPhase::Canceled;
    } else if (wasHeld) {
      t.deltaPosition = raw.position - before->position;
      t.phase = t.deltaPosition == Vec2::zero() ? TouchPhase::Stationary : TouchPhase::Moved;
    }
    touches_.push_back(t);
  }
  for (const RawTouch& before : previous_.touches) {
    // Cancelled fingers already had their final phase, so their disappearance must not add an
    // Ended.
    if (!before.canceled && !FindRaw(current_.touches, before.fingerId)) {
      touches_.push_back(Touch{before.fingerId, before.position, Vec2::zero(), TouchPhase::Ended});
    }
  }
}

void InputService::UpdateMouse() {
  mouseHeldBefore_ = mouseHeld_;
  mouseHeld_ = current_.mouseButtons;
  const bool isTouching =
      std::any_of(touches_.begin(), touches_.end(), [](const Touch& t) { return IsHeld(t.phase); });
  // Lifting one of two fingers keeps the button held, because any held touch sets it.
  if (simulateMouseWithTouches && isTouching) mouseHeld_[0] = true;
  // The position follows the first finger while fingers are reported, and the mouse when it
  // moves or is pressed; otherwise it stays where it was last put.
  const bool isMouseInUse = current_.mousePosition != previous_.mousePosition ||
                            std::any_of(current_.mouseButtons.begin(), current_.mouseButtons.end(),
                                        [](bool held) { return held; });
  if (simulateMouseWithTouches && !touches_.empty()) {
    mousePosition_ = touches_.front().position;
  } else if (isMouseInUse) {
    mousePosition_ = current_.mousePosition;
  }
}

void InputService::UpdateSmoothedAxes(float realSeconds) {
  for (auto& [name, s] : smoothing_) {
    if (s.unitsPerSecond <= 0) continue;
    auto it = current_.axes.find(name);
    const float target = it == current_.axes.end() ? 0.0f : it->second;
    // A target of 0 makes the product 0, so a released axis glides back instead of snapping. At 3
    // units per second and a 0.1 s frame, 0.5 with target -1 becomes 0 and then -0.3 in the same
    // frame, while target 0 gives 0.2.
    if (Sign(target) * Sign(s.value) < 0) s.value = 0;  // reversing snaps through zero
    s.value = Mathf::MoveTowards(s.value, target, s.unitsPerSecond * realSeconds);
  }
}

void InputService::RoutePointers() {
  pointers_.assign(touches_.begin(), touches_.end());
  // The mouse's left button as the source reports it (not the simulated one), so a touch
  // is never routed twice.
  const bool held = current_.mouseButtons[0];
  const Vec2 at = current_.mousePosition;
  // Also entered on the first frame after release, so the router gets an Ended, placed at the last
  // held position.
  if (held || mousePointerHeld_) {
    Touch mouse{PointerEvent::kMousePointerId, at, Vec2::zero(), TouchPhase::Began};
    if (held && mousePointerHeld_) {
      mouse.deltaPosition = at - mousePointerLast_;
      mouse.phase =
          mouse.deltaPosition == Vec2::zero() ? TouchPhase::Stationary : TouchPhase::Moved;
    } else if (!held) {
      mouse.position = mousePointerLast_;
      mouse.phase = TouchPhase::Ended;
    }
    pointers_.push_back(mouse);
  }
  mousePointerHeld_ = held;
  mousePointerLast_ = at;
  router_.Route(engine_, pointers_);
}

Vec2 InputService::LookPadDelta() const {
  Vec2 sum;
  for (const TouchArea* pad : engine_.EnabledOf<TouchArea>()) sum += pad->Delta();
  return sum;
}

float InputService::GetAxisRaw(std::string_view name) const {
  auto it = current_.axes.find(name);
  float value = it == current_.axes.end() ? 0.0f : it->second;
  if (name == "Mouse X") value += LookPadDelta().x;
  if (name == "Mouse Y") value += LookPadDelta().y;
  return value;
}

float InputService::GetAxis(std::string_view name) const {
  auto it = smoothing_.find(name);
  if (it == smoothing_.end() || it->second.unitsPerSecond <= 0) return GetAxisRaw(name);
  float value = it->second.value;
  // Added after smoothing, so pad movement stays immediate even on a smoothed axis.
  if (name == "Mouse X") value += LookPadDelta().x;
  if (name == "Mouse Y") value += LookPadDelta().y;
  return value;
}

bool InputService::GetButton(std::string_view name) const {
  return current_.heldButtons.contains(name);
}

bool InputService::GetButtonDown(std::string_view name) const {
  return current_.heldButtons.contains(name) && !previous_.heldButtons.contains(name);
}

bool InputService::GetButtonUp(std::string_view name) const {
  return !current_.heldButtons.contains(name) && previous_.heldButtons.contains(name);
}

bool InputService::GetMouseButton(int button) const {
  return button >= 0 && button < kMouseButtonCount && mouseHeld_[static_cast<size_t>(button)];
}

bool InputService::GetMouseButtonDown(int button) const {
  // GetMouseButton has checked the range before && reaches the index.
  return GetMouseButton(button) && !mouseHeldBefore_[static_cast<size_t>(button)];
}

bool InputService::GetMouseButtonUp(int button) const {
  // The range is tested again because a false GetMouseButton could also mean an invalid button.
  return button >= 0 && button < kMouseButtonCount && !mouseHeld_[static_cast<size_t>(button)] &&
         mouseHeldBefore_[static_cast<size_t>(button)];
}

}  // namespace dz
