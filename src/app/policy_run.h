// One headless run with a simulated player at the controls (app/policy.h), watched by the
// balance probe when a trace is wanted (a seed of the balance run).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "app/autopilot.h"
#include "app/balance_trace.h"
#include "app/policy.h"
#include "app/run_loop.h"

namespace dz {

class Engine;

struct PolicyRunResult {
  RunResult run;
  std::optional<AutopilotReport> autopilot;  // when the autopilot played
  std::optional<BalanceTrace> trace;         // when one was wanted
};

PolicyRunResult RunPolicy(Engine& engine, PlayPolicy policy, uint64_t seed, int64_t maxFrames,
                          const std::function<bool()>& isStopRequested, bool isTraced);

}  // namespace dz
