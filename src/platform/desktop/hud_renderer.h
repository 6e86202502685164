// The HUD renderer: draws the UI widget model (ui/*.h) of the screen-space canvases with Dear
// ImGui's draw lists, where the widgets' RectTransforms put them on the screen.
//
//   Images    filled rectangles in their colour, cut to their fill (bars from either end,
//             radial fills from their origin, either way round)
//   Texts     their rich-text runs in colour and face (bold, italic), wrapped and centred in
//             their rectangle, sized fontSize x the canvas scale (and the object's scale)
//   Buttons   and sliders tint their image as engines do: darker while a pointer holds
//             them, faded while they take no input; a slider adds its fill and handle
//   CanvasGroups multiply the opacity of everything below them
//
// Only active objects and enabled components are drawn, canvases by sorting order and each in
// its drawing order (parents before children, earlier siblings first), as UiRaycast sees
// them. World-space canvases are the scene renderer's.
#pragma once

#include <span>

struct ImDrawList;

namespace dz {
class Engine;
class Selectable;
}  // namespace dz

namespace dz::desktop {

struct HudFonts;

struct HudView {
  int screenHeight = 720;        // pixels: the game's Screen height
  float pixelsPerImGuiUnit = 1;  // ImGui's framebuffer scale (1 unless the display is dense)
  std::span<Selectable* const> pressed;  // widgets a pointer holds down now
};

// Draws into `list` (usually ImGui's background list, under the overlay). Returns how many
// images and texts were drawn. Call between ImGuiLayer::BeginFrame and EndFrame.
int DrawHud(const Engine& engine, ImDrawList& list, const HudFonts& fonts, const HudView& view);

}  // namespace dz::desktop
