/*
 * Lends a fixed set of star rings and flashes to the animators whose parameter is on. Each frame
 * Update first takes back the slots of characters no longer hit, then gives at most one free slot
 * to a new one, and last moves every ring in use to its character. A slot is in use exactly while
 * its `character` is set, which is what Find, Free and shownCount go by.
 */
#include "platform/render/hit_stars.h"

#include <cmath>
#include <numbers>
#include <string>

#include "platform/animation/animator.h"
#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/render/burst_effect.h"
#include "platform/render/renderer.h"

namespace dz {

int HitStars::shownCount() const {
  int n = 0;
  for (const Shown& s : pool_) n += s.character ? 1 : 0;
  return n;
}

// The counts, sizes and colours are read once, here; changing those fields after the first hit
// does not alter the stars already made.
void HitStars::MakePool() {
  made_ = true;
  Engine& engine = gameObject().engine();
  for (size_t k = 0; k < pool_.size(); ++k) {
    GameObject& stars = engine.CreateObject("Stars_" + std::to_string(k), &transform());
    for (int i = 0; i < starCount; ++i) {
      // Five stars stand 72 degrees apart on a level circle.
      const float turn = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(starCount);
      GameObject& star = engine.CreateObject("Star_" + std::to_string(i), &stars.transform());
      star.transform().set_localPosition({circleRadius * std::cos(turn), 0, circleRadius * std::sin(turn)});
      star.transform().set_localEulerAngles({45, 0, 45});
      MeshRenderer& renderer = star.AddComponent<MeshRenderer>();
      renderer.size = {0.13f, 0.13f, 0.13f};
      renderer.materials = {{"Star", starColor}};
    }
    stars.SetActive(false);
    GameObject& flash = engine.CreateObject("Flash_" + std::to_string(k), &transform());
    // Switched off before the burst is added, so its settings are in place when the flash is first
    // shown.
    flash.SetActive(false);
    BurstEffect& burst = flash.AddComponent<BurstEffect>();
    burst.count = 10;
    burst.shape = PrimitiveShape::Sphere;
    burst.particleSize = {0.16f, 0.16f, 0.16f};
    burst.colors = {flashColor, starColor};
    burst.speed = 3.5f;
    burst.spread = 1;
    burst.gravity = 0;
    burst.lifetime = 0.3f;
    pool_[k] = {{}, Ref<GameObject>(&stars), Ref<GameObject>(&flash)};
  }
}

HitStars::Shown* HitStars::Find(const Animator& character) {
  for (Shown& s : pool_) {
    if (s.character.get() == &character) return &s;
  }
  return nullptr;
}

HitStars::Shown* HitStars::Free() {
  for (Shown& s : pool_) {
    if (!s.character) return &s;
  }
  return nullptr;
}

void HitStars::Update() {
  time_ += Time::deltaTime();
  // Those no longer hit (or gone) give their stars back.
  for (Shown& s : pool_) {
    const Animator* character = s.character.get();
    if (s.character && (!character || !character->isActiveAndEnabled() || !character->GetBool(parameter))) {
      s.character = {};
      if (GameObject* stars = s.stars.get()) stars->SetActive(false);
    }
  }
  // One newly hit character a frame: showing its stars switches components on, which the
  // walk over the animators must not see.
  Animator* hit = nullptr;
  // Find skips characters that already have a slot. Of two hit in the same frame, the second gets
  // its stars a frame later; with the pool full, the search simply repeats each frame until a slot
  // is free.
  for (Animator* character : gameObject().engine().EnabledOf<Animator>()) {
    if (character->HasParameter(parameter) && character->GetBool(parameter) && !Find(*character)) {
      hit = character;
      break;
    }
  }
  if (hit) {
    if (!made_) MakePool();
    if (Shown* s = Free()) {
      s->character = Ref<Animator>(hit);
      if (GameObject* flash = s->flash.get()) {
        flash->transform().set_position(hit->transform().position() + Vec3{0, flashHeight, 0});
        flash->SetActive(false);  // shown again at once: a fresh burst
        flash->SetActive(true);
      }
      if (GameObject* stars = s->stars.get()) stars->SetActive(true);
    }
  }
  // Runs after the slot is given out, so new stars are in place in the same frame.
  for (const Shown& s : pool_) {
    const Animator* character = s.character.get();
    GameObject* stars = s.stars.get();
    if (!character || !stars) continue;
    stars->transform().set_position(character->transform().position() + Vec3{0, height, 0});
    // All rings share one clock and turn in step: at 0.8 turns a second, 2 seconds give 576
    // degrees, wrapped to 216.
    stars->transform().set_eulerAngles({0, std::fmod(time_ * turnsPerSecond * 360, 360.0f), 0});
  }
}

DZ_REGISTER_COMPONENT(HitStars);

}  // namespace dz
