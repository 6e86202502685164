// Time as game code reads it. The engine advances the clocks once per frame; the time
// scale doubles as the game's pause (0 stops scaled time, fixed steps and scaled waits,
// while real time goes on). Values are those of the current frame and are valid from
// the frame's start to its end.
#pragma once

#include <cstdint>

namespace dz {

struct TimeState {
  double time = 0;          // scaled seconds since start-up
  double unscaledTime = 0;  // real seconds since start-up, at the frame's start
  double realtimeSinceStartup = 0;
  double fixedTime = 0;
  float deltaTime = 0;          // scaled seconds of this frame
  float unscaledDeltaTime = 0;  // real seconds of this frame
  float timeScale = 1;
  float fixedDeltaTime = 0.02f;          // seconds per physics step
  float maximumDeltaTime = 1.0f / 3.0f;  // a slow frame counts as at most this much real time
  int64_t frameCount = 0;
  bool inFixedTimeStep = false;
  int targetFrameRate = -1;  // -1: the platform's default
  int vSyncCount = 0;
};

class Time {
 public:
  static float time() { return static_cast<float>(S().time); }
  static double timeAsDouble() { return S().time; }
  static float unscaledTime() { return static_cast<float>(S().unscaledTime); }
  static float realtimeSinceStartup() { return static_cast<float>(S().realtimeSinceStartup); }
  static float fixedTime() { return static_cast<float>(S().fixedTime); }
  // Inside a physics step, deltaTime is the fixed step, as game code expects there.
  static float deltaTime() { return S().inFixedTimeStep ? S().fixedDeltaTime : S().deltaTime; }
  static float unscaledDeltaTime() { return S().unscaledDeltaTime; }
  static float fixedDeltaTime() { return S().fixedDeltaTime; }
  static float timeScale() { return S().timeScale; }
  // Negative scales are refused (clamped to 0).
  static void set_timeScale(float scale) { S().timeScale = scale < 0 ? 0 : scale; }
  static int frameCount() { return static_cast<int>(S().frameCount); }
  static bool inFixedTimeStep() { return S().inFixedTimeStep; }

  static TimeState& S();
  // The engine points the facade at its clocks; tests without an engine get a default.
  static void Attach(TimeState* state);
};

// Frame pacing wishes of the game; the window front end honours them.
class Application {
 public:
  static int targetFrameRate() { return Time::S().targetFrameRate; }
  static void set_targetFrameRate(int fps) { Time::S().targetFrameRate = fps; }
};

class QualitySettings {
 public:
  static int vSyncCount() { return Time::S().vSyncCount; }
  static void set_vSyncCount(int count) { Time::S().vSyncCount = count; }
};

}  // namespace dz
