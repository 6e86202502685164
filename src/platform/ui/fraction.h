// Fraction: a float that always lies in 0..1, for fills and opacities. Writing a value
// outside clamps it (NaN reads as 0), so `image.fillAmount = 1.5f` stores 1 and a scene file
// cannot put a bar past full. Reads convert to float.
#pragma once

#include <nlohmann/json.hpp>

#include <cmath>

#include "platform/foundation/math.h"

namespace dz {

class Fraction {
 public:
  constexpr Fraction() = default;
  Fraction(float value) : value_(Clamp(value)) {}  // NOLINT: implicit on purpose, as a float

  Fraction& operator=(float value) {
    value_ = Clamp(value);
    return *this;
  }
  Fraction& operator+=(float delta) { return *this = value_ + delta; }
  Fraction& operator-=(float delta) { return *this = value_ - delta; }

  operator float() const { return value_; }  // NOLINT: reads as a plain float
  float value() const { return value_; }

 private:
  static float Clamp(float value) { return std::isnan(value) ? 0.0f : Mathf::Clamp01(value); }
  float value_ = 0;
};

inline void to_json(nlohmann::json& j, const Fraction& f) { j = f.value(); }
inline void from_json(const nlohmann::json& j, Fraction& f) { f = j.get<float>(); }

}  // namespace dz
