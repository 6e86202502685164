// The headless run loop: fixed frames of exactly 1/60 s, back to back, as fast as the machine
// allows. The engine's real-time clock advances by the frame length too, never by the wall
// clock, so two runs with the same seed and content are identical frame for frame.
#pragma once

#include <cstdint>
#include <functional>

namespace dz {

class Engine;

inline constexpr double kHeadlessFrameSeconds = 1.0 / 60.0;

enum class RunEnd {
  TimeUp,         // the requested simulated time has passed
  GameQuit,       // the game called Quit
  StopRequested,  // the stop check said so (a signal)
};

struct RunResult {
  RunEnd end = RunEnd::TimeUp;
  int64_t frames = 0;           // frames stepped by this run
  double simulatedSeconds = 0;  // frames * kHeadlessFrameSeconds
  double wallSeconds = 0;       // real time the frames took
};

// The whole frames that fit in `seconds` of simulated time, rounded to the nearest frame so
// that 2 s is exactly 120 frames whatever the floating-point error. [Limit: seconds >= 0]
int64_t HeadlessFrameCount(double seconds);

// Steps `engine` until `frames` frames have run, the game quits or `isStopRequested` returns
// true. Both are checked after each frame, so at least one frame runs when frames > 0.
RunResult RunHeadless(Engine& engine, int64_t frames, const std::function<bool()>& isStopRequested);

}  // namespace dz
