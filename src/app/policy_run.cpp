#include "app/policy_run.h"

#include "app/balance_probe.h"
#include "app/newcomer.h"
#include "app/policy_controls.h"

namespace dz {

PolicyRunResult RunPolicy(Engine& engine, PlayPolicy policy, uint64_t seed, int64_t maxFrames,
                          const std::function<bool()>& isStopRequested, bool isTraced) {
  PolicyRunResult result;
  std::optional<BalanceProbe> probe;
  int64_t frames = 0;
  std::function<void()> afterFrame;
  if (isTraced) {
    probe.emplace(engine, seed);
    // Every policy's loop has stepped its first frame (the scene's start) before this is called.
    frames = 1;
    afterFrame = [&] { probe->AfterFrame(static_cast<double>(++frames) * kHeadlessFrameSeconds); };
  }
  switch (policy) {
    case PlayPolicy::Autopilot: {
      AutopilotRunResult piloted =
          RunAutopilot(engine, seed, maxFrames, isStopRequested, afterFrame);
      result.run = piloted.run;
      result.autopilot = piloted.report;
      break;
    }
    case PlayPolicy::Newcomer:
      result.run = RunNewcomer(engine, seed, maxFrames, isStopRequested, afterFrame);
      break;
    case PlayPolicy::Idle:
      // Nobody at the controls; the frames still run one at a time for the probe.
      result.run = RunFrameByFrame(
          engine, maxFrames, isStopRequested, [] {}, [](double) {}, afterFrame);
      break;
  }
  if (probe) result.trace = probe->trace();
  return result;
}

}  // namespace dz
