// ImGuiLayer: Dear ImGui on the window (its SDL2 and OpenGL 3 backends) and the fonts the HUD
// and the overlay draw with: the game font, Comfortaa Bold (DejaVu Sans Bold filling in the
// glyphs it lacks; DejaVu Sans in its four faces when it is not installed), for the HUD, and
// a small DejaVu Sans for the overlay. One at a time; valid while its window and context live.
//
//   layer.BeginFrame();   // then draw into ImGui (HUD into the background list, overlay)
//   layer.EndFrame();     // renders into the current framebuffer
#pragma once

#include <memory>
#include <string>

struct ImFont;

namespace dz::desktop {

class Window;

// The HUD's fonts by face: [bold][italic]. Glyphs are made at kHudFontPixels and scaled to
// each text's size.
struct HudFonts {
  static constexpr float kHudFontPixels = 48;
  ImFont* faces[2][2] = {};
  ImFont* Face(bool bold, bool italic) const { return faces[bold ? 1 : 0][italic ? 1 : 0]; }
};

class ImGuiLayer {
 public:
  static constexpr float kOverlayFontPixels = 16;

  // nullptr, with the reason in `error`, when a backend cannot start. A missing font file
  // falls back to ImGui's own font with a warning line.
  static std::unique_ptr<ImGuiLayer> Open(Window& window, std::string& error);
  ~ImGuiLayer();
  ImGuiLayer(const ImGuiLayer&) = delete;
  ImGuiLayer& operator=(const ImGuiLayer&) = delete;

  void BeginFrame();
  void EndFrame();

  const HudFonts& hudFonts() const { return hudFonts_; }
  ImFont* overlayFont() const { return overlayFont_; }

 private:
  ImGuiLayer() = default;
  void LoadFonts();

  HudFonts hudFonts_;
  ImFont* overlayFont_ = nullptr;
  bool isSdlStarted_ = false;
  bool isOpenGlStarted_ = false;
};

}  // namespace dz::desktop
