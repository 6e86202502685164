// The screen's canvases in drawing order, for the HUD renderer (bottom first) and the UI
// hit-test (top first): the enabled root screen-space canvases by sortingOrder, those with
// the same order as they were enabled. Walks the engine's canvas list without sorting into
// a buffer: one pass per distinct sortingOrder, and a screen has a handful of canvases.
#pragma once

#include <span>

#include "platform/core/engine.h"
#include "platform/ui/canvas.h"

namespace dz {

enum class CanvasWalk { BottomFirst, TopFirst };

// Calls visit(canvas) for each canvas in the walk's order until it returns true (found).
// Returns whether a visit did. visit must not enable or disable components.
template <class Visit>
bool WalkScreenCanvases(const Engine& engine, CanvasWalk walk, Visit&& visit) {
  const std::span<Canvas* const> canvases = engine.EnabledOf<Canvas>();
  const bool isUpward = walk == CanvasWalk::BottomFirst;
  auto isScreenRoot = [](const Canvas& c) { return !c.IsWorldSpace() && c.IsRoot(); };
  // Whether order a comes before order b in this walk.
  auto before = [isUpward](int a, int b) { return isUpward ? a < b : a > b; };
  bool hasDone = false;
  int done = 0;  // the last sortingOrder walked
  while (true) {
    bool hasNext = false;
    int next = 0;
    for (const Canvas* c : canvases) {
      if (!isScreenRoot(*c) || (hasDone && !before(done, c->sortingOrder))) continue;
      if (!hasNext || before(c->sortingOrder, next)) next = c->sortingOrder;
      hasNext = true;
    }
    if (!hasNext) return false;
    const size_t count = canvases.size();
    for (size_t k = 0; k < count; ++k) {
      Canvas& c = *canvases[isUpward ? k : count - 1 - k];
      if (isScreenRoot(c) && c.sortingOrder == next && visit(c)) return true;
    }
    hasDone = true;
    done = next;
  }
}

}  // namespace dz
