/*
 * Shows a countdown as a ring of small boxes whose colours follow the number found in a label.
 * Each update reads the number, raises the remembered maximum if needed and turns their ratio into
 * a count of lit segments. The boxes are built once, on the first update, so a later change to
 * their number, size or radius has no effect.
 */
#include "platform/render/countdown_ring.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/render/effect_curves.h"
#include "platform/render/renderer.h"

namespace dz {
namespace {

constexpr int kMaxSegments = 64;

}  // namespace

void CountdownRing::OnEnable() {
  full_ = 0;
  // No real count is -1, so the next Update repaints even when the share is unchanged.
  lit_ = -1;
}

void CountdownRing::MakeSegments() {
  const int n = std::clamp(segments, 1, kMaxSegments);
  for (int i = 0; i < n; ++i) {
    // Clockwise from the top, as a clock's hand runs.
    const float turn = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(n);
    GameObject& go = gameObject().engine().CreateObject("Segment_" + std::to_string(i), &transform());
    go.transform().set_localPosition({radius * std::sin(turn), radius * std::cos(turn), 0});
    // Keeps each box's y axis pointing outward: a quarter of the way round, at (radius, 0), the
    // roll is -90.
    go.transform().set_localEulerAngles({0, 0, -turn * 180 / std::numbers::pi_v<float>});
    MeshRenderer& renderer = go.AddComponent<MeshRenderer>();
    renderer.size = segmentSize;
    renderer.materials = {{"Segment", litColor}};
    segments_.emplace_back(&renderer);
  }
}

void CountdownRing::Update() {
  if (segments_.empty()) MakeSegments();
  const WorldText* label = source.get();
  const std::optional<int> seconds = label ? effects::FirstNumber(label->text) : std::nullopt;
  full_ = std::max(full_, seconds.value_or(0));
  // Rounding up keeps a segment lit until 0: of 20 segments with a maximum of 42, 21 seconds light
  // 10 and 1 second (0.48) lights 1.
  const int n = static_cast<int>(segments_.size());
  // No number yet (the lock's own label): the whole ring, as the lock has just begun.
  const int lit = !seconds || full_ == 0
                      ? n
                      : static_cast<int>(std::ceil(static_cast<float>(n) * static_cast<float>(*seconds) /
                                                   static_cast<float>(full_)));
  if (lit == lit_) return;
  lit_ = lit;
  for (int i = 0; i < n; ++i) {
    if (MeshRenderer* segment = segments_[static_cast<size_t>(i)].get()) {
      segment->materials[0].color = i < lit ? litColor : spentColor;
    }
  }
}

DZ_REGISTER_COMPONENT(CountdownRing);

}  // namespace dz
