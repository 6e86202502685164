#include "app/run_loop.h"

#include <chrono>
#include <cmath>

#include "platform/core/engine.h"

namespace dz {

int64_t HeadlessFrameCount(double seconds) {
  return static_cast<int64_t>(std::llround(seconds / kHeadlessFrameSeconds));
}

RunResult RunHeadless(Engine& engine, int64_t frames,
                      const std::function<bool()>& isStopRequested) {
  RunResult result;
  const auto wallStart = std::chrono::steady_clock::now();
  // The checks come between frames, after each one: a stop that arrives during set-up still
  // lets the first frame run, so the scene's Start hooks have run before it quits.
  while (result.frames < frames) {
    engine.Step(kHeadlessFrameSeconds);
    ++result.frames;
    if (engine.IsQuitting()) {
      result.end = RunEnd::GameQuit;
      break;
    }
    if (isStopRequested && isStopRequested()) {
      result.end = RunEnd::StopRequested;
      break;
    }
  }
  const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallStart;
  result.wallSeconds = wall.count();
  result.simulatedSeconds = static_cast<double>(result.frames) * kHeadlessFrameSeconds;
  return result;
}

}  // namespace dz
