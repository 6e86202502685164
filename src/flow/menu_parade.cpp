/*
 * Copies the drawn child of each walker template once at the start, then moves the copies along a
 * straight line between two local points. One shared fraction, walked_, drives them all, and each
 * copy's position follows from it and the copy's place in shown_, so their spacing cannot drift.
 */
#include "flow/menu_parade.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/animation/animator.h"
#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/foundation/log.h"

namespace dz {

// Index 3 of 4 with 0.5 walked gives 0.75 + 0.5 = 1.25, taken round to 0.25.
float MenuParade::PlaceAlong(int index, int count, float walked) {
  if (count <= 0) return 0;
  const float along = walked + static_cast<float>(index) / static_cast<float>(count);
  return along - std::floor(along);
}

void MenuParade::Start() {
  for (const Ref<GameObject>& walker : walkers) {
    const GameObject* kind = walker.get();
    const Transform* look = kind ? kind->transform().Find(lookChild) : nullptr;
    if (!look) {
      Log::Warning(
          fmt::format("MenuParade: a walker has no '{}' to show; it stays away", lookChild));
      // Nothing is added to shown_, so the remaining walkers are spaced evenly with no gap.
      continue;
    }
    GameObject* copy = Instantiate(look->gameObject(), &transform());
    if (!copy) continue;
    if (Animator* animator = copy->GetComponent<Animator>()) animator->SetBool("IsMove", true);
    // Facing the way it walks.
    copy->transform().set_localRotation(Quat::LookRotation(to - from));
    shown_.emplace_back(copy);
  }
  Place();
}

void MenuParade::Update() {
  const float length = Magnitude(to - from);
  // Equal ends would mean dividing by zero below. At the default 24 m and 1.4 m/s, one round takes
  // about 17 s.
  if (length <= 0) return;
  walked_ += speed * Time::deltaTime() / length;
  walked_ -= std::floor(walked_);
  Place();
}

void MenuParade::Place() {
  const int count = static_cast<int>(shown_.size());
  for (int i = 0; i < count; ++i) {
    if (GameObject* walker = shown_[static_cast<size_t>(i)].get()) {
      walker->transform().set_localPosition(Lerp(from, to, PlaceAlong(i, count, walked_)));
    }
  }
}

DZ_REGISTER_COMPONENT(MenuParade);

}  // namespace dz
