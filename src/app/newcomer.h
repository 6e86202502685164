// The newcomer: plays the gameplay scene as a first-time player does, through the same
// joystick axes and HUD buttons. It wanders to the DeduzIzos it sees on the road and presses
// BUY when one it can afford is within a few metres; it walks home now and then and through
// the slots that hold money; once it has played a while it sells its poorest DeduzIzo to make
// room for a better one; it rarely steals from a rival, now and then sits down at a table,
// and sometimes asks for the rewarded cash. It draws on its own seeded generator, so a run
// with the same seed plays the same way.
#pragma once

#include <cstdint>
#include <functional>

#include "app/run_loop.h"

namespace dz {

class Engine;

// Runs at most `maxFrames` headless frames with the newcomer at the controls, until the game
// quits or `isStopRequested` returns true. `afterFrame`, when set, is called after each frame.
RunResult RunNewcomer(Engine& engine, uint64_t seed, int64_t maxFrames,
                      const std::function<bool()>& isStopRequested,
                      const std::function<void()>& afterFrame = {});

}  // namespace dz
