/*
 * Drives a burst purely from its age: Update advances age_ and Place recomputes each particle's
 * position, spin and scale from it, so no motion is stored per particle. OnEnable, or the cue
 * object coming into view, calls Begin to rewind the age. The particle objects are made in an
 * Update and then reused, hidden between bursts.
 */
#include "platform/render/burst_effect.h"

#include <algorithm>
#include <string>

#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/render/effect_curves.h"

namespace dz {
namespace {

constexpr int kMaxParticles = 64;  // a burst stays cheap to draw
constexpr float kShrinkShare = 0.4f;  // of the lifetime, at its end

}  // namespace

void BurstEffect::OnEnable() {
  const GameObject* cue = playWhenShown.get();
  // The cue's present state is the baseline: one already visible now does not burst at the next
  // Update, but must be hidden and shown again.
  cueShown_ = cue && cue->activeInHierarchy();
  const bool skipped = skipFirstShow && !shownBefore_;
  shownBefore_ = true;
  if (!skipped && !playWhenShown) Begin();
}

void BurstEffect::Begin() {
  age_ = 0;
  playing_ = true;
  // Empty before the first burst, whose particles Update makes. Later ones are placed at age 0
  // here, so they do not reappear where the last burst left them.
  if (!particles_.empty()) {
    ShowParticles(true);
    Place();
  }
}

void BurstEffect::MakeParticles() {
  const int n = std::clamp(count, 0, kMaxParticles);
  for (int i = 0; i < n; ++i) {
    GameObject& particle = gameObject().engine().CreateObject("Particle_" + std::to_string(i), &transform());
    MeshRenderer& renderer = particle.AddComponent<MeshRenderer>();
    renderer.shape = shape;
    renderer.size = particleSize;
    const Color color = colors.empty() ? Color::white() : colors[static_cast<size_t>(i) % colors.size()];
    renderer.materials = {{"Particle", color}};
    particles_.emplace_back(&particle);
  }
}

void BurstEffect::ShowParticles(bool shown) {
  for (const Ref<GameObject>& ref : particles_) {
    if (GameObject* particle = ref.get()) particle->SetActive(shown);
  }
}

void BurstEffect::Place() {
  const float fade = effects::FadeOut(age_, lifetime, kShrinkShare);
  const int n = static_cast<int>(particles_.size());
  for (int i = 0; i < n; ++i) {
    GameObject* particle = particles_[static_cast<size_t>(i)].get();
    if (!particle) continue;
    const float variation = effects::ParticleVariation(i);
    const Vec3 velocity = effects::BurstDirection(i, n, spread) * (speed * variation);
    Transform& t = particle->transform();
    t.set_localPosition(effects::BallisticOffset(velocity, gravity, age_));
    // The fixed yaw of 37 degrees per index keeps neighbours from looking alike: particle 2 stays
    // at 74.
    t.set_localEulerAngles({age_ * spinDegreesPerSecond * variation, 37.0f * static_cast<float>(i),
                            age_ * spinDegreesPerSecond * 0.5f});
    t.set_localScale(Vec3::one() * (fade * (1 + growth * age_)));
  }
}

void BurstEffect::Update() {
  const GameObject* cue = playWhenShown.get();
  const bool cueShown = cue && cue->activeInHierarchy();
  if (cueShown && !cueShown_) Begin();
  cueShown_ = cueShown;
  if (!playing_) return;
  if (particles_.empty()) MakeParticles();
  age_ += Time::deltaTime();
  if (age_ >= lifetime) {
    // A lifetime of 0 or less ends the burst even with loop set; otherwise it would restart every
    // frame.
    if (loop && lifetime > 0) {
      age_ = 0;
    } else {
      playing_ = false;
      ShowParticles(false);
      return;
    }
  }
  Place();
}

DZ_REGISTER_COMPONENT(BurstEffect);

}  // namespace dz
