// The autopilot: plays the gameplay scene unattended, through the same joystick axes and HUD
// buttons a player uses. It walks to affordable DeduzIzos and buys them, collects its slots,
// sells the cheapest when the base is full, locks its door, and now and then steals from a
// rival base and carries the DeduzIzo home; every 90 s it presses the rewarded-cash button.
// Its choices draw on its own seeded generator, so a run with the same seed plays the same way.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/autopilot_table.h"
#include "app/run_loop.h"

namespace dz {

class Engine;

struct AutopilotReport {
  int purchases = 0;
  int sales = 0;
  int thefts = 0;
  int64_t cashEarned = 0;  // every rise of the player's cash, the start credit excluded
  int startCash = 0;       // once the scene had started
  int finalCash = 0;
  int placed = 0;  // DeduzIzos in the player's base at the end
  TableGameTally tableGames;
  int rewardedPresses = 0;  // presses of the HUD's rewarded-cash button
};

struct AutopilotRunResult {
  RunResult run;
  AutopilotReport report;
};

// Runs at most `maxFrames` headless frames with the autopilot at the controls, until the game
// quits or `isStopRequested` returns true. `afterFrame`, when set, is called after each frame.
AutopilotRunResult RunAutopilot(Engine& engine, uint64_t seed, int64_t maxFrames,
                                const std::function<bool()>& isStopRequested,
                                const std::function<void()>& afterFrame = {});

// The report's lines, each ending in a line break.
std::string FormatAutopilotReport(const AutopilotReport& report);

}  // namespace dz
