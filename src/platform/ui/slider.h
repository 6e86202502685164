// A slider widget: a value between minValue and maxValue, dragged along the slider's
// rectangle from left (min) to right (max). The value is always kept in range (with the
// limits in either order) and, with wholeNumbers, rounded to a whole number (halves to even).
// onValueChanged is raised with the new value whenever a change of value, limits or
// rounding moves it; SetValueWithoutNotify does not raise it.
#pragma once

#include "platform/core/events.h"
#include "platform/core/fields.h"
#include "platform/ui/selectable.h"

namespace dz {

class Slider : public Selectable {
 public:
  Event<float> onValueChanged;

  float minValue() const { return minValue_; }
  float maxValue() const { return maxValue_; }
  bool wholeNumbers() const { return wholeNumbers_; }
  void set_minValue(float value);
  void set_maxValue(float value);
  void set_wholeNumbers(bool on);

  float value() const { return Constrain(value_); }
  void set_value(float value);
  void SetValueWithoutNotify(float value) { value_ = Constrain(value); }
  // Where the value lies between the limits, 0..1 (0 when the limits are equal).
  float normalizedValue() const;
  void set_normalizedValue(float fraction);

  // Sets the value from a screen point over the slider's rectangle (no effect without a
  // RectTransform).
  void SetValueFromScreenPoint(Vec2 screenPoint);

  void OnPointerDown(const PointerEvent& event) override {
    SetValueFromScreenPoint(event.position);
  }
  void OnDrag(const PointerEvent& event) override { SetValueFromScreenPoint(event.position); }

  static void Fields(FieldList<Slider>& f) {
    f("interactable", &Slider::interactable)("minValue", &Slider::minValue_)(
        "maxValue", &Slider::maxValue_)("wholeNumbers", &Slider::wholeNumbers_)("value",
                                                                                &Slider::value_);
  }

 private:
  float Constrain(float value) const;
  // Re-applies the constraints to the stored value; raises onValueChanged when the value
  // read before the change (`before`) differs from the one read now.
  void Refresh(float before);

  float minValue_ = 0;
  float maxValue_ = 1;
  bool wholeNumbers_ = false;
  float value_ = 0;  // as stored or loaded; read through Constrain
};

}  // namespace dz
