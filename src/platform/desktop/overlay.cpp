/*
 * Averages frame times and prints them, with the scene's counts, in a small ImGui window.
 * FrameTimeAverage sums frames until a span is full, then publishes the means and starts again.
 * DrawOverlay only reads the published figures, so they hold still between spans.
 */
#include "platform/desktop/overlay.h"

#include <imgui.h>

namespace dz::desktop {

void FrameTimeAverage::Add(double frameSeconds, double simulationSeconds, double drawingSeconds) {
  spanSeconds_ += frameSeconds;
  simulationSeconds_ += simulationSeconds;
  drawingSeconds_ += drawingSeconds;
  ++frames_;
  // Four frames of 0.125 s fill the 0.5 s span and give 8 fps and 125 ms a frame. A single longer
  // frame fills it alone. Past this line both divisors are above zero.
  if (spanSeconds_ < kAverageSeconds) return;
  const double frames = frames_;
  fps_ = frames / spanSeconds_;
  frameMs_ = 1000 * spanSeconds_ / frames;
  simulationMs_ = 1000 * simulationSeconds_ / frames;
  drawingMs_ = 1000 * drawingSeconds_ / frames;
  spanSeconds_ = simulationSeconds_ = drawingSeconds_ = 0;
  frames_ = 0;
}

void DrawOverlay(const OverlayStats& stats, ImFont* font) {
  constexpr float kTopShare = 0.15f;
  constexpr ImGuiWindowFlags kFlags =
      ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
      ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
      ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoInputs;
  // Below the HUD's top row of buttons, clear of the joystick.
  ImGui::SetNextWindowPos(ImVec2(8, ImGui::GetIO().DisplaySize.y * kTopShare));
  ImGui::SetNextWindowBgAlpha(0.6f);
  if (font) ImGui::PushFont(font);
  if (ImGui::Begin("DeduzIzo overlay", nullptr, kFlags)) {
    // Stands in for null times, so the panel shows zeros.
    const FrameTimeAverage empty;
    const FrameTimeAverage& t = stats.times ? *stats.times : empty;
    ImGui::Text("%.0f fps   %.1f ms a frame", t.framesPerSecond(), t.frameMilliseconds());
    ImGui::Text("simulation %.1f ms   drawing %.1f ms", t.simulationMilliseconds(),
                t.drawingMilliseconds());
    ImGui::Text("objects %d   navigation agents %d", stats.objects, stats.navigationAgents);
    ImGui::Text("drawn: %d in the scene, %d in the HUD", stats.sceneObjectsDrawn,
                stats.hudWidgetsDrawn);
  }
  // ImGui needs End even when Begin returned false, and the font popped once for its push.
  ImGui::End();
  if (font) ImGui::PopFont();
}

}  // namespace dz::desktop
