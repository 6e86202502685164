// The F3 overlay: a small ImGui panel at the window's left edge with the frame rate,
// the frame time split into simulation and drawing, and what the scene holds.
#pragma once

struct ImFont;

namespace dz::desktop {

// Frame times averaged over spans of kAverageSeconds, so that the numbers can be read.
class FrameTimeAverage {
 public:
  static constexpr double kAverageSeconds = 0.5;

  // One frame: its whole length and the parts spent stepping the game and drawing (seconds).
  void Add(double frameSeconds, double simulationSeconds, double drawingSeconds);

  // Of the last whole span; zero before the first span ends.
  double framesPerSecond() const { return fps_; }
  double frameMilliseconds() const { return frameMs_; }
  double simulationMilliseconds() const { return simulationMs_; }
  double drawingMilliseconds() const { return drawingMs_; }

 private:
  double spanSeconds_ = 0, simulationSeconds_ = 0, drawingSeconds_ = 0;
  int frames_ = 0;
  double fps_ = 0, frameMs_ = 0, simulationMs_ = 0, drawingMs_ = 0;
};

struct OverlayStats {
  const FrameTimeAverage* times = nullptr;
  int objects = 0;           // Engine::ObjectCount
  int navigationAgents = 0;  // agents walking on the navigation mesh
  int sceneObjectsDrawn = 0;
  int hudWidgetsDrawn = 0;
};

// Draws the panel; takes no input. Call between ImGuiLayer::BeginFrame and EndFrame.
void DrawOverlay(const OverlayStats& stats, ImFont* font);

}  // namespace dz::desktop
