#include "app/policy_run.h"

#include "app/balance_probe.h"
#include "app/newcomer.h"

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
      AutopilotRunResult piloted = RunAutopilot(engine, seed, maxFrames, isStopRequested, afterFrame);
      result.run = piloted.run;
      result.autopilot = piloted.report;
      break;
    }
    case PlayPolicy::Newcomer:
      result.run = RunNewcomer(engine, seed, maxFrames, isStopRequested, afterFrame);
      break;
    case PlayPolicy::Idle: {
      // Nobody at the controls: the frames run one at a time so that the probe sees each.
      result.run = RunHeadless(engine, std::min<int64_t>(1, maxFrames), isStopRequested);
      while (result.run.end == RunEnd::TimeUp && result.run.frames < maxFrames) {
        const RunResult step = RunHeadless(engine, 1, isStopRequested);
        result.run.frames += step.frames;
        result.run.end = step.end;
        result.run.wallSeconds += step.wallSeconds;
        if (step.frames == 0) break;
        if (afterFrame) afterFrame();
      }
      result.run.simulatedSeconds = static_cast<double>(result.run.frames) * kHeadlessFrameSeconds;
      break;
    }
  }
  if (probe) result.trace = probe->trace();
  return result;
}

}  // namespace dz
