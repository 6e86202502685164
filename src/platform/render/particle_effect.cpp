/*
 * Turns the object about its y axis and swells its scale, both computed from one clock that stops
 * while paused.
 */
#include "platform/render/particle_effect.h"

#include <cmath>

#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"

namespace dz {

void ParticleEffect::Awake() { baseScale_ = transform().localScale(); }

void ParticleEffect::Update() {
  if (paused_) return;
  time_ += Time::deltaTime();
  transform().set_localEulerAngles({0, std::fmod(time_ * spinDegreesPerSecond, 360.0f), 0});
  const float wave = 0.5f + 0.5f * std::sin(time_ * pulsesPerSecond * 6.2831853f);
  // At the default pulse of 0.15 the factor runs from 1 to 1.15; starting from baseScale_ keeps
  // frames from compounding.
  transform().set_localScale(baseScale_ * (1 + pulse * wave));
}

DZ_REGISTER_COMPONENT(ParticleEffect);

}  // namespace dz
