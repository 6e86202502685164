// What the simulated players share: their frame loop, pressing a HUD button as a thumb would
// (only when it is on screen), telling the scene's own components from ones being destroyed,
// and picking a rival's DeduzIzo to steal.
#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "app/run_loop.h"
#include "platform/core/ref.h"
#include "platform/foundation/math.h"

namespace dz {

class BaseManager;
class BaseSlot;
class Button;
class Component;
class Engine;

// Steps at most `maxFrames` headless frames one at a time, until the game quits or
// `isStopRequested` returns true: the first frame starts the scene (the hub credits its start
// cash), then `begin` runs once, and each further frame has `beforeFrame(seconds into the
// run)` before it and `afterFrame` (when set) after it.
RunResult RunFrameByFrame(Engine& engine, int64_t maxFrames,
                          const std::function<bool()>& isStopRequested,
                          const std::function<void()>& begin,
                          const std::function<void(double)>& beforeFrame,
                          const std::function<void()>& afterFrame);

// Clicks the button when it is set and shown; true when the click was taken.
bool ClickIfShown(const Ref<Button>& ref);

// What a search of the engine's scene would find of an enabled component: not one being
// destroyed this frame, nor one of another engine.
bool IsInScene(const Engine& engine, const Component& c);

// Beside `target` on the same level, as a player stands in a slot or at a stand: standing
// under a slot of the upper floor is not in it.
bool IsBeside(Vec3 player, Vec3 target);

// An occupied slot of an open base other than `home`, drawn at random among them; null when
// there is none. `candidates` is scratch space, reused between calls.
BaseSlot* RandomStealableSlot(const Engine& engine, const BaseManager* home, std::mt19937_64& rng,
                              std::vector<BaseSlot*>& candidates);

}  // namespace dz
