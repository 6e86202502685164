/*
 * Gathers SDL events between frames and hands them over as one input state per frame. Handle keeps
 * the running state up to date: keys, mouse buttons, wheel, and a list of pointers made of fingers
 * and the left mouse button. A pointer that goes down may also take hold of the on-screen stick or
 * a button, depending on the areas set beforehand. Sample writes all of this out, then settles it:
 * releases that were put off so a short press could be seen take effect only after the state has
 * been written.
 */
#include "platform/desktop/desktop_input.h"

#include <algorithm>

#include "platform/core/time.h"

namespace dz::desktop {
namespace {

struct KeyButton {
  SDL_Scancode key;
  const char* button;
};

// Two keys may give the same button: Sample inserts it for each held key, so Sprint lasts until
// both shifts are up.
constexpr KeyButton kKeyButtons[] = {
    {SDL_SCANCODE_LSHIFT, "Sprint"},
    {SDL_SCANCODE_RSHIFT, "Sprint"},
    {SDL_SCANCODE_SPACE, "Jump"},
    {SDL_SCANCODE_F, "AttackBat"},
};

// SDL numbers its buttons from 1 (left, middle, right); ours are 0 left, 1 right, 2 middle.
std::optional<int> OurMouseButton(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      return std::nullopt;
  }
}

}  // namespace

// Scales to pixels and flips y. With a 1280x720 window drawn at 2560x1440, (320, 180) becomes
// (640, 1440 - 360) = (640, 1080). A window size of 0 falls back to a scale of 1 rather than
// dividing by zero.
Vec2 DesktopInputSource::FromWindow(float x, float y) const {
  const float sx = mapping_.windowWidth > 0
                       ? static_cast<float>(mapping_.pixelWidth) / mapping_.windowWidth
                       : 1.0f;
  const float sy = mapping_.windowHeight > 0
                       ? static_cast<float>(mapping_.pixelHeight) / mapping_.windowHeight
                       : 1.0f;
  return {x * sx, static_cast<float>(mapping_.pixelHeight) - y * sy};
}

// SDL gives finger positions as fractions of the window from the top left: (0.25, 0.25) at
// 1280x720 becomes (320, 540).
Vec2 DesktopInputSource::FromNormalised(float x, float y) const {
  return {x * static_cast<float>(mapping_.pixelWidth),
          (1 - y) * static_cast<float>(mapping_.pixelHeight)};
}

void DesktopInputSource::Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
      // Auto-repeat is no new press; without this check, a key still down after ReleaseAll would
      // be pressed again by its repeats.
      if (!event.key.repeat) keys_.Down(event.key.keysym.scancode);
      break;
    case SDL_KEYUP:
      keys_.Up(event.key.keysym.scancode);
      break;
    case SDL_CONTROLLERAXISMOTION:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERDEVICEREMOVED:
      gamepad_.Handle(event);
      break;
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) break;
      mousePosition_ =
          FromWindow(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
      if (Pointer* mouse = FindPointer(kMousePointer)) mouse->position = mousePosition_;
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (event.button.which == SDL_TOUCH_MOUSEID) break;
      // Set before the button is handled, because a new mouse pointer starts at mousePosition_ and
      // is tested against the areas there.
      mousePosition_ =
          FromWindow(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
      if (std::optional<int> button = OurMouseButton(event.button.button)) {
        SetMouseButton(*button, event.type == SDL_MOUSEBUTTONDOWN);
      }
      break;
    }
    case SDL_MOUSEWHEEL: {
      if (event.wheel.which == SDL_TOUCH_MOUSEID) break;
      // SDL negates the values of a flipped wheel, so they are turned back. Fractions of a notch
      // add up until the next sample.
      const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      wheelNotches_ += flip * event.wheel.preciseY;
      break;
    }
    case SDL_FINGERDOWN: {
      if (FindFinger(event.tfinger.touchId, event.tfinger.fingerId)) break;
      Pointer finger;
      finger.id = FreeFingerId();
      finger.touchId = event.tfinger.touchId;
      finger.sdlFinger = event.tfinger.fingerId;
      finger.position = FromNormalised(event.tfinger.x, event.tfinger.y);
      PointerDown(finger);
      break;
    }
    case SDL_FINGERMOTION:
      if (Pointer* finger = FindFinger(event.tfinger.touchId, event.tfinger.fingerId)) {
        finger->position = FromNormalised(event.tfinger.x, event.tfinger.y);
      }
      break;
    case SDL_FINGERUP:
      if (Pointer* finger = FindFinger(event.tfinger.touchId, event.tfinger.fingerId)) {
        finger->position = FromNormalised(event.tfinger.x, event.tfinger.y);
        PointerUp(finger->id);
      }
      break;
    default:
      break;
  }
}

// Fingers leave a cancelled touch at their last position for the next sample to report; the mouse
// pointer is just dropped, as it is never reported as a touch. The areas stay set.
void DesktopInputSource::ReleaseAll() {
  for (const Pointer& p : pointers_) {
    if (p.id != kMousePointer) canceledTouches_.push_back(RawTouch{p.id, p.position, true});
  }
  pointers_.clear();
  stickPointer_.reset();
  buttonPointers_.clear();
  keys_.Clear();
  gamepad_.ReleaseAll();
  mouse_.fill(false);
  mouseDownSinceSample_.fill(false);
  mouseToRelease_.fill(false);
}

void DesktopInputSource::SetStickArea(std::optional<Rect> area) {
  stickArea_ = area;
  // Only the hold on the stick ends: the pointer stays in the list and is still reported as a
  // touch.
  if (!area) stickPointer_.reset();
}

void DesktopInputSource::SetButtonArea(const std::string& button, std::optional<Rect> area) {
  buttonAreas_[button] = area;
  if (!area)
    std::erase_if(buttonPointers_, [&](const auto& held) { return held.second == button; });
}

// With a 200x200 area, a pointer 50 pixels right of the centre gives (0.5, 0), and one 200 pixels
// right gives (2, 0), cut to (1, 0). The holder may therefore drag beyond the area.
Vec2 DesktopInputSource::stick() const {
  if (!stickPointer_ || !stickArea_) return Vec2::zero();
  const Pointer* holder = nullptr;
  for (const Pointer& p : pointers_) {
    if (p.id == *stickPointer_) holder = &p;
  }
  const float radius = std::min(stickArea_->width, stickArea_->height) / 2;
  if (!holder || radius <= 0) return Vec2::zero();
  return ClampMagnitude((holder->position - stickArea_->center()) / radius, 1);
}

DesktopInputSource::Pointer* DesktopInputSource::FindFinger(SDL_TouchID touch,
                                                            SDL_FingerID finger) {
  for (Pointer& p : pointers_) {
    // The mouse pointer keeps touchId and sdlFinger at 0, so it is ruled out by id and not by
    // those fields.
    if (p.id != kMousePointer && p.touchId == touch && p.sdlFinger == finger) return &p;
  }
  return nullptr;
}

DesktopInputSource::Pointer* DesktopInputSource::FindPointer(int id) {
  for (Pointer& p : pointers_) {
    if (p.id == id) return &p;
  }
  return nullptr;
}

// With 0 and 2 in use this gives 1. Ids of cancelled touches count as used until they are
// reported, so one sample can't hold a cancelled and a new touch with the same id.
int DesktopInputSource::FreeFingerId() const {
  for (int id = 0;; ++id) {
    const bool isUsed = std::any_of(pointers_.begin(), pointers_.end(),
                                    [id](const Pointer& p) { return p.id == id; }) ||
                        std::any_of(canceledTouches_.begin(), canceledTouches_.end(),
                                    [id](const RawTouch& t) { return t.fingerId == id; });
    if (!isUsed) return id;
  }
}

void DesktopInputSource::PointerDown(Pointer pointer) {
  // The stick takes a pointer first, as the on-screen layer lies over everything else.
  if (stickArea_ && !stickPointer_ && stickArea_->Contains(pointer.position)) {
    stickPointer_ = pointer.id;
  } else {
    // Where areas overlap, the first button by name wins, as the map is sorted. Areas are tested
    // only here, so sliding off a button doesn't let go of it.
    for (const auto& [button, area] : buttonAreas_) {
      if (area && area->Contains(pointer.position)) {
        buttonPointers_[pointer.id] = button;
        break;
      }
    }
  }
  pointers_.push_back(pointer);
}

void DesktopInputSource::PointerUp(int id) {
  Pointer* pointer = FindPointer(id);
  if (!pointer) return;
  // A pointer no sample has seen stays in the list, still holding its stick or button, until
  // Sample has reported it once.
  if (pointer->isDownSinceSample) {
    pointer->isLiftedAfterSample = true;
  } else {
    RemovePointer(id);
  }
}

void DesktopInputSource::RemovePointer(int id) {
  std::erase_if(pointers_, [id](const Pointer& p) { return p.id == id; });
  if (stickPointer_ == id) stickPointer_.reset();
  buttonPointers_.erase(id);
}

void DesktopInputSource::SetMouseButton(int button, bool isDown) {
  const auto index = static_cast<size_t>(button);
  if (isDown) {
    // A new press calls off a pending release: down, up, down between two samples leaves the
    // button held after the next one.
    mouseToRelease_[index] = false;
    if (!mouse_[index]) mouseDownSinceSample_[index] = true;
    mouse_[index] = true;
    if (button == 0 && !FindPointer(kMousePointer)) {
      Pointer mouse;
      mouse.id = kMousePointer;
      mouse.position = mousePosition_;
      PointerDown(mouse);
    }
    return;
  }
  if (mouseDownSinceSample_[index]) {
    mouseToRelease_[index] = true;
  } else {
    mouse_[index] = false;
  }
  if (button == 0) PointerUp(kMousePointer);
}

// Opposite keys held together cancel out to 0.
float DesktopInputSource::KeyAxis(SDL_Scancode negative, SDL_Scancode positive) const {
  return (keys_.IsHeld(positive) ? 1.0f : 0.0f) - (keys_.IsHeld(negative) ? 1.0f : 0.0f);
}

void DesktopInputSource::Sample(InputState& out) {
  const Vec2 thumb = stick();
  const float forward =
      KeyAxis(SDL_SCANCODE_S, SDL_SCANCODE_W) + KeyAxis(SDL_SCANCODE_DOWN, SDL_SCANCODE_UP);
  // At 60 frames a second this is 120 / 60 = 2 units a frame.
  const float lookStep = kLookKeysUnitsPerSecond * Time::unscaledDeltaTime();
  // The same names every frame, so the map keeps its nodes.
  out.axes["Horizontal"] =
      Mathf::Clamp(thumb.x + KeyAxis(SDL_SCANCODE_A, SDL_SCANCODE_D), -1.0f, 1.0f);
  // W and the up arrow together make 2, which the clamp brings back to 1.
  out.axes["Vertical"] = Mathf::Clamp(thumb.y + forward, -1.0f, 1.0f);
  out.axes["Mouse X"] = KeyAxis(SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT) * lookStep;
  out.axes["Mouse Y"] = KeyAxis(SDL_SCANCODE_PAGEDOWN, SDL_SCANCODE_PAGEUP) * lookStep;
  out.axes["Mouse ScrollWheel"] = wheelNotches_ * kWheelUnitsPerNotch;
  wheelNotches_ = 0;

  out.heldButtons.clear();
  for (const KeyButton& binding : kKeyButtons) {
    if (keys_.IsHeld(binding.key)) out.heldButtons.insert(binding.button);
  }
  for (const auto& [pointer, button] : buttonPointers_) out.heldButtons.insert(button);
  // Must follow the axis assignments and the clearing of heldButtons, which would wipe out what
  // the controllers add.
  gamepad_.AddTo(out, Time::unscaledDeltaTime());

  // Copied before the pending releases below are applied, so a quick click shows as held in this
  // sample.
  out.mouseButtons = mouse_;
  out.mousePosition = mousePosition_;
  out.touches.clear();
  for (const Pointer& p : pointers_) {
    if (p.id != kMousePointer) out.touches.push_back(RawTouch{p.id, p.position, false});
  }
  out.touches.insert(out.touches.end(), canceledTouches_.begin(), canceledTouches_.end());
  canceledTouches_.clear();

  // What went down and up since the last sample has now been seen held once.
  keys_.Sampled();
  for (size_t i = 0; i < mouse_.size(); ++i) {
    if (mouseToRelease_[i]) mouse_[i] = false;
  }
  mouseToRelease_.fill(false);
  mouseDownSinceSample_.fill(false);
  // A tap that began and ended before this sample has just been written out as a touch; it is
  // removed here, so the next sample no longer has it. The holds go first, and the pointers are
  // erased after the loop because erasing inside it would upset the iteration.
  for (Pointer& p : pointers_) {
    p.isDownSinceSample = false;
    if (!p.isLiftedAfterSample) continue;
    if (stickPointer_ == p.id) stickPointer_.reset();
    buttonPointers_.erase(p.id);
  }
  std::erase_if(pointers_, [](const Pointer& p) { return p.isLiftedAfterSample; });
}

}  // namespace dz::desktop
