// The HUD renderer: draws the UI widget model (ui/*.h) of the screen-space canvases with Dear
// ImGui's draw lists, where the widgets' RectTransforms put them on the screen.
//
//   Images    rounded rectangles in their colour (content/ui/skin.json gives the radii), cut
//             to their fill (bars from either end, radial fills from their origin, either
//             way round); a button's image has a soft drop shadow and a lighter upper half,
//             and one spanning the screen is a plain backdrop. An image whose sprite is
//             "icon:<name>" is that icon (hud_icons.h) in its colour, fitted and centred.
//   Texts     their rich-text runs in colour and face (bold, italic), wrapped and centred in
//             their rectangle, sized fontSize x the canvas scale (and the object's scale)
//   Buttons   and sliders tint their image as engines do: darker while a pointer holds
//             them, faded while they take no input; a slider adds its fill and handle. A held
//             button (with all it holds) shrinks about its centre at once and eases back
//             over the skin's release time once let go
//   CanvasGroups multiply the opacity of everything below them
//   ModelPreviews their model's picture (HudView::previews) over their image, a silhouette
//             as a dark tint
//
// Only active objects and enabled components are drawn, canvases by sorting order and each in
// its drawing order (parents before children, earlier siblings first), as UiRaycast sees
// them. World-space canvases are the scene renderer's.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <unordered_map>

#include "platform/desktop/hud_icons.h"
#include "platform/desktop/hud_skin.h"
#include "platform/desktop/hud_text_layout.h"

struct ImDrawList;

namespace dz {
class Engine;
class GameObject;
class ModelPreview;
class Selectable;
class Text;
}  // namespace dz

namespace dz::desktop {

struct HudFonts;

// The pictures of the ModelPreview widgets (render/model_previews.h).
class PreviewPictures {
 public:
  virtual ~PreviewPictures() = default;
  // The OpenGL texture showing the preview, its rectangle's shape; 0 while it has none.
  virtual unsigned TextureOf(const ModelPreview& preview) const = 0;
};

struct HudView {
  int screenHeight = 720;        // pixels: the game's Screen height
  float pixelsPerImGuiUnit = 1;  // ImGui's framebuffer scale (1 unless the display is dense)
  std::span<Selectable* const> pressed;  // widgets a pointer holds down now
  const PreviewPictures* previews = nullptr;  // none: previews draw nothing
};

class HudRenderer {
 public:
  // Draws into `list` (usually ImGui's background list, under the overlay). Returns how many
  // images and texts were drawn. Call between ImGuiLayer::BeginFrame and EndFrame, with the
  // window's GL context current: the first call reads the skin and the icons from the
  // content's ui/ folder unless Load came first.
  int Draw(const Engine& engine, ImDrawList& list, const HudFonts& fonts, const HudView& view);
  // Reads skin.json and icons.json from `uiFolder` and builds the icons' texture; needs a
  // current GL context.
  void Load(const std::filesystem::path& uiFolder);

  const HudSkin& skin() const { return skin_; }

 private:
  friend class HudPainter;
  // How far each recently held button is pressed in, 1 held .. 0 let go, by object id; eased
  // on real time (ImGui's frame time).
  void UpdatePresses(std::span<Selectable* const> pressed, float seconds);
  float PressOf(const GameObject& object) const;

  // A text's layout, kept while the text's runs, its size and its rectangle's width stay
  // as they were, and while the text lives: a steady HUD lays out nothing.
  struct CachedLayout {
    int runsVersion = 0;
    float maxWidth = 0;   // pixels
    float sizeUnits = 0;  // ImGui units
    float imguiScale = 0;
    const HudFonts* fonts = nullptr;
    TextLayout layout;
  };
  const TextLayout& LayoutOf(const Text& text, float maxWidth, float sizeUnits, float imguiScale,
                             const HudFonts& fonts);
  void ForgetGoneTexts();

  std::unordered_map<uint64_t, CachedLayout> layouts_;  // by the text's object id
  std::unordered_map<uint64_t, float> presses_;         // by the button's object id
  bool isLoaded_ = false;
  HudSkin skin_;
  HudIconAtlas icons_;
};

}  // namespace dz::desktop
