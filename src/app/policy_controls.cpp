/*
 * Keeps no state of its own: engine, generator and scratch list come from the caller.
 * RunFrameByFrame repeats RunHeadless one frame at a time and calls back between frames. The other
 * helpers suit those callbacks: they test positions, choose a slot or press a button.
 */
#include "app/policy_controls.h"

#include <chrono>
#include <cmath>

#include "app/steering.h"
#include "economy/base_manager.h"
#include "economy/base_slot.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/ui/button.h"

namespace dz {

bool ClickIfShown(const Ref<Button>& ref) {
  Button* button = ref.get();
  return button && button->gameObject().activeInHierarchy() && button->Click();
}

bool IsInScene(const Engine& engine, const Component& c) {
  const GameObject& go = c.gameObject();
  return &go.engine() == &engine && !c.IsDestroying() && !go.IsDestroying();
}

bool IsBeside(Vec3 player, Vec3 target) {
  constexpr float kArrivalMetres = 0.6f;
  constexpr float kSameLevelMetres = 1.5f;
  // The ground bound is inclusive, the height bound is not: a height difference of exactly 1.5
  // fails.
  return GroundDistance(player, target) <= kArrivalMetres &&
         std::abs(player.y - target.y) < kSameLevelMetres;
}

BaseSlot* RandomStealableSlot(const Engine& engine, const BaseManager* home, std::mt19937_64& rng,
                              std::vector<BaseSlot*>& candidates) {
  candidates.clear();
  for (BaseManager* base : engine.EnabledOf<BaseManager>()) {
    if (!IsInScene(engine, *base) || base == home || base->isLocked) continue;
    for (const BaseFloor& floor : base->floors) {
      if (floor.isLocked) continue;
      for (const Ref<BaseSlot>& slot : floor.slots) {
        if (slot && slot->HoldsDeduzIzo()) candidates.push_back(slot.get());
      }
    }
  }
  // Must precede the draw: with no candidates, size() - 1 would wrap to the largest size_t. The
  // generator is not advanced here.
  if (candidates.empty()) return nullptr;
  return candidates[std::uniform_int_distribution<size_t>(0, candidates.size() - 1)(rng)];
}

RunResult RunFrameByFrame(Engine& engine, int64_t maxFrames,
                          const std::function<bool()>& isStopRequested,
                          const std::function<void()>& begin,
                          const std::function<void(double)>& beforeFrame,
                          const std::function<void()>& afterFrame) {
  const auto wallStart = std::chrono::steady_clock::now();
  // TimeUp means only that this call's frame budget ran out, so the loop goes on. With maxFrames 0
  // no frame runs, yet begin is still called.
  RunResult result = RunHeadless(engine, std::min<int64_t>(1, maxFrames), isStopRequested);
  begin();
  while (result.end == RunEnd::TimeUp && result.frames < maxFrames) {
    // Derived from the frame count, not the wall clock, so a slow machine passes the same times.
    beforeFrame(static_cast<double>(result.frames) * kHeadlessFrameSeconds);
    const RunResult step = RunHeadless(engine, 1, isStopRequested);
    result.frames += step.frames;
    result.end = step.end;
    if (step.frames == 0) break;
    if (afterFrame) afterFrame();
  }
  const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallStart;
  result.wallSeconds = wall.count();
  result.simulatedSeconds = static_cast<double>(result.frames) * kHeadlessFrameSeconds;
  return result;
}

}  // namespace dz
