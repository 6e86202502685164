// The small widgets: buttons, sliders, the look pad and the labels, and the registration of
// every UI component.
#include "platform/camera/camera.h"
#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/touch_area.h"
#include "platform/ui/world_text.h"

namespace dz {

bool Selectable::IsInteractable() const {
  return interactable && isActiveAndEnabled() && AreGroupsInteractable(gameObject());
}

// True means onClick was invoked; a button that can't take input returns false and its handlers
// don't run.
bool Button::Click() {
  if (!IsInteractable()) return false;
  onClick.Invoke();
  return true;
}

// --- Slider ---

float Slider::Constrain(float value) const {
  const float low = std::min(minValue_, maxValue_), high = std::max(minValue_, maxValue_);
  // NaN compares false with everything, so range checks can't be relied on to catch it; it becomes
  // the lower limit first.
  if (std::isnan(value)) value = low;
  value = Mathf::Clamp(value, low, high);
  // Rounding may step past a fractional limit; clamping again keeps the promise of range.
  if (wholeNumbers_) value = Mathf::Clamp(Mathf::Round(value), low, high);
  // With limits 0 to 2.7 and wholeNumbers on, 2.7 rounds to 3 and is clamped back to 2.7, so the
  // result can be a fractional limit.
  return value;
}

// Overwrites the stored value before raising the event, so handlers read the new one. Narrowing a
// limit is therefore lasting: 8 in 0..10 becomes 5 when the maximum drops to 5, and stays 5 when
// it returns to 10.
void Slider::Refresh(float before) {
  value_ = Constrain(value_);
  if (value_ != before) onValueChanged.Invoke(value_);
}

void Slider::set_minValue(float value) {
  // Must be read before the limit changes, because value() constrains with the current limits.
  const float before = this->value();
  minValue_ = value;
  Refresh(before);
}

void Slider::set_maxValue(float value) {
  const float before = this->value();
  maxValue_ = value;
  Refresh(before);
}

void Slider::set_wholeNumbers(bool on) {
  const float before = value();
  wholeNumbers_ = on;
  Refresh(before);
}

void Slider::set_value(float value) {
  const float before = this->value();
  value_ = value;
  Refresh(before);
}

float Slider::normalizedValue() const { return Mathf::InverseLerp(minValue_, maxValue_, value()); }

// With limits 10 and 0, a fraction of 0.25 gives 7.5. Fractions outside 0..1 end at a limit, since
// set_value constrains the result.
void Slider::set_normalizedValue(float fraction) {
  set_value(Mathf::Lerp(minValue_, maxValue_, fraction));
}

void Slider::SetValueFromScreenPoint(Vec2 screenPoint) {
  const RectTransform* rt = GetComponent<RectTransform>();
  if (!rt) return;
  const Rect area = rt->ScreenRect();
  if (area.width <= 0) return;
  set_normalizedValue((screenPoint.x - area.xMin()) / area.width);
}

// --- TouchArea ---

Vec2 TouchArea::Delta() const {
  // Nothing clears delta_ when a frame ends; the frame stamp is what makes an old movement read as
  // zero.
  if (deltaFrame_ != Time::frameCount()) return Vec2::zero();
  return delta_ * sensitivity;
}

void TouchArea::OnDisable() {
  // Further drags from that finger no longer match and are ignored until a new press.
  pointerId_ = kNoPointer;  // a pad hidden under a finger lets the finger go
}

void TouchArea::OnPointerDown(const PointerEvent& event) {
  if (pointerId_ == kNoPointer) pointerId_ = event.pointerId;
}

void TouchArea::OnDrag(const PointerEvent& event) {
  if (event.pointerId != pointerId_) return;
  // The first drag of a frame discards the previous frame's sum; later ones in the same frame add
  // to it.
  if (deltaFrame_ != Time::frameCount()) {
    delta_ = Vec2::zero();
    deltaFrame_ = Time::frameCount();
  }
  // Canvas units, so the pad feels the same on every screen size.
  delta_ += event.delta / CanvasScaleFactorOf(gameObject());
}

void TouchArea::OnPointerUp(const PointerEvent& event) {
  if (event.pointerId == pointerId_) pointerId_ = kNoPointer;
}

// --- WorldText ---

Vec3 WorldText::AnchorPosition() const { return transform().position() + offset; }

Quat WorldText::DrawRotation(const Camera& camera) const {
  const Vec3 away = AnchorPosition() - camera.transform().position();
  // The limit is on the squared length, so it means 0.0001 units; closer than that there is no
  // usable direction to look along.
  if (!faceCamera || SqrMagnitude(away) < 1e-8f) return transform().rotation();
  return Quat::LookRotation(away);
}

DZ_REGISTER_COMPONENT(Text);
DZ_REGISTER_COMPONENT(WorldText);
DZ_REGISTER_COMPONENT(Image);
DZ_REGISTER_COMPONENT(Button);
DZ_REGISTER_COMPONENT(Slider);
DZ_REGISTER_COMPONENT(TouchArea);

}  // namespace dz
