/*
 * Walks the object trees of the screen canvases each frame and appends their shapes to an ImGui
 * draw list. A HudPainter lives for one Draw call and carries the press shrink down the recursion,
 * while HudRenderer keeps what outlasts a frame: the skin, the icon atlas, the text layouts and
 * the press amounts. Draw loads the skin and icons if needed, drops layouts of destroyed texts and
 * advances the presses before it paints, so that the painter sees this frame's state. Positions
 * are worked out in screen pixels with y growing upwards, and turned into ImGui's units with y
 * growing downwards just before drawing.
 */
#include "platform/desktop/hud_renderer.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>

#include "platform/desktop/hud_text_layout.h"
#include "platform/desktop/imgui_layer.h"
#include "platform/camera/camera.h"
#include "platform/content/content.h"
#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/canvas_order.h"
#include "platform/ui/image.h"
#include "platform/ui/model_preview.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/world_text.h"

namespace dz::desktop {
namespace {

// The disabled look of engines' buttons: the image's colour times this.
constexpr Color kDisabledTint{0.78f, 0.78f, 0.78f, 0.5f};
constexpr Color kSliderFill{1, 1, 1, 0.85f};
constexpr Color kSliderHandle{1, 1, 1, 1};
constexpr float kSliderFillShare = 0.4f;     // of the slider's height
constexpr float kSliderHandleShare = 0.55f;  // radius, of the slider's height
constexpr float kQuarterTurn = std::numbers::pi_v<float> / 2;
constexpr int kShadowLayers = 3;  // rounded rectangles, each a little wider and fainter
constexpr float kRimShare = 0.04f;       // a button's lighter top edge, of its height
constexpr float kRimLightening = 0.35f;  // of the way from its colour to white
// A locked item's model: its shape only, nearly black.
constexpr Color kSilhouetteTint{0.05f, 0.06f, 0.08f, 1};

Color Times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

ImU32 PackColour(Color c, float alpha) {
  return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, Mathf::Clamp01(c.a * alpha)));
}

// Packs both halves of an id into one map key: index 2, generation 5 gives 0x200000005.
// ForgetGoneTexts unpacks it, so the two must change together.
uint64_t KeyOf(ObjectId id) { return (static_cast<uint64_t>(id.index1) << 32) | id.generation; }

// A held button's shrink, composed down the tree: a screen point p is drawn at scale * p +
// offset.
struct Squeeze {
  float scale = 1;
  Vec2 offset;
  Vec2 Apply(Vec2 p) const { return {scale * p.x + offset.x, scale * p.y + offset.y}; }
  Rect Apply(const Rect& r) const {
    const Vec2 corner = Apply(Vec2{r.x, r.y});
    return {corner.x, corner.y, r.width * scale, r.height * scale};
  }
  // This squeeze after shrinking by `by` about `centre` (unsqueezed screen pixels).
  Squeeze Then(Vec2 centre, float by) const {
    // The new shrink applies to the point first and the existing squeeze to its result: scale *
    // (by * p + (1 - by) * centre) + offset. From no squeeze, by 0.9 about x = 100 gives an offset
    // of 10, so 100 stays at 100 and 200 moves to 190.
    return {scale * by, {scale * (1 - by) * centre.x + offset.x,
                         scale * (1 - by) * centre.y + offset.y}};
  }
};

}  // namespace

// Paints one frame. It keeps references to everything it is given, so the renderer, list, fonts
// and view must outlive it.
class HudPainter {
 public:
  HudPainter(HudRenderer& renderer, ImDrawList& list, const HudFonts& fonts, const HudView& view)
      : renderer_(renderer), skin_(renderer.skin_), list_(list), fonts_(fonts), view_(view) {}

  // Draws an object's own widgets in a fixed order, picture first and text last, then its children
  // over them. An object without a RectTransform draws nothing itself, but its children are still
  // visited.
  void DrawTree(const GameObject& object) {
    if (!object.activeInHierarchy()) return;
    // Asked afresh for each object; the opacity is not handed down the recursion as the squeeze
    // is.
    const float alpha = GroupAlphaOf(object);
    if (alpha <= 0) return;  // a group at zero hides its whole subtree
    // Kept so that the shrink of a held button reaches its subtree but not its later siblings. The
    // early returns above come before squeeze_ changes and need no restoring.
    const Squeeze outer = squeeze_;
    if (const RectTransform* rt = object.GetComponent<RectTransform>()) {
      const float press = renderer_.PressOf(object);
      if (press > 0) {
        // A press of 1 gives the full pressedScale and smaller ones a share: with pressedScale 0.9
        // and press 0.25 the factor is 1 - 0.1 * 0.25 = 0.975. The centre is the unsqueezed one,
        // as Then expects.
        squeeze_ = squeeze_.Then(rt->ScreenRect().center(), 1 - (1 - skin_.pressedScale) * press);
      }
      const Rect rect = squeeze_.Apply(rt->ScreenRect());
      const Color tint = TintOf(object, press);
      const Image* image = object.GetComponent<Image>();
      if (image && image->enabled()) DrawImage(*image, *rt, rect, tint, alpha);
      const ModelPreview* preview = object.GetComponent<ModelPreview>();
      if (preview && preview->enabled() && view_.previews) DrawPreview(*preview, rect, alpha);
      const Slider* slider = object.GetComponent<Slider>();
      if (slider && slider->enabled()) DrawSlider(*slider, rect, tint, alpha);
      const Text* text = object.GetComponent<Text>();
      // WorldText derives from Text, so GetComponent may hand one back here; it is left out of the
      // screen pass.
      if (text && text->enabled() && !dynamic_cast<const WorldText*>(text)) {
        DrawText(*text, *rt, rect, alpha);
      }
    }
    const Transform& t = object.transform();
    for (int i = 0; i < t.childCount(); ++i) DrawTree(t.GetChild(i)->gameObject());
    squeeze_ = outer;
  }

  int drawn() const { return drawn_; }

 private:
  float ImGuiScale() const { return view_.pixelsPerImGuiUnit > 0 ? view_.pixelsPerImGuiUnit : 1; }
  ImVec2 ToImGui(Vec2 screen) const {
    // Guards the divisions below and elsewhere against a zero or negative scale.
    const float scale = ImGuiScale();
    // With a screen 720 high and a scale of 2, the point (100, 700) near the top becomes (50, 10).
    return ImVec2(screen.x / scale, (static_cast<float>(view_.screenHeight) - screen.y) / scale);
  }
  // The rectangle's corners as ImGui wants them: upper left, lower right.
  void Corners(const Rect& r, ImVec2& upperLeft, ImVec2& lowerRight) const {
    upperLeft = ToImGui({r.xMin(), r.yMax()});
    lowerRight = ToImGui({r.xMax(), r.yMin()});
  }
  // Pixels per layout unit at the object, every scale up the chain included.
  static float UnitPixels(const RectTransform& rt, const Rect& screen) {
    // `screen` is the rectangle as drawn, so a held button's shrink is part of the result: 200
    // units shown 300 pixels wide give 1.5. A rectangle of no width has no such ratio and falls
    // back to the canvas scale.
    const Rect local = rt.rect();
    if (std::fabs(local.width) > 0) return std::fabs(screen.width / local.width);
    return CanvasScaleFactorOf(rt.gameObject());
  }

  Color TintOf(const GameObject& object, float press) const {
    const Selectable* widget = object.GetComponent<Button>();
    if (!widget) widget = object.GetComponent<Slider>();
    if (!widget || !widget->enabled()) return Color::white();
    if (!widget->IsInteractable()) return kDisabledTint;
    // pressedDarken is the brightness left at a full press, not the amount taken away: 0.8 leaves
    // 80 percent, and 1 turns the darkening off.
    const float shade = 1 - (1 - skin_.pressedDarken) * press;
    return {shade, shade, shade, 1};
  }

  // A rectangle with corners of `radius` pixels (kept to half its shorter side).
  void FillRounded(const Rect& r, float radius, ImU32 colour,
                   ImDrawFlags corners = ImDrawFlags_RoundCornersAll) {
    if (r.width <= 0 || r.height <= 0) return;
    ImVec2 upperLeft, lowerRight;
    Corners(r, upperLeft, lowerRight);
    const float rounding = std::min({radius, r.width / 2, r.height / 2}) / ImGuiScale();
    list_.AddRectFilled(upperLeft, lowerRight, colour, rounding,
                        rounding > 0 ? corners : ImDrawFlags_RoundCornersNone);
  }

  // A soft shadow under a button: the skin's offset, fading out over its softness.
  void DrawShadow(const Rect& r, float radius, float unitPixels, float opacity) {
    const Color shadow = skin_.palette.shadow;
    const Vec2 offset{skin_.shadowOffset.x * unitPixels, skin_.shadowOffset.y * unitPixels};
    const float soft = skin_.shadowSoftness * unitPixels;
    // Widest first, each with a third of the opacity. Where the layers overlap they add up, so the
    // shadow is densest in the middle. A softness of 12 pixels gives growths of 12, 8 and 4.
    for (int layer = kShadowLayers; layer >= 1; --layer) {
      const float grow = soft * static_cast<float>(layer) / kShadowLayers;
      const Rect spread{r.x + offset.x - grow / 2, r.y + offset.y - grow / 2, r.width + grow,
                        r.height + grow};
      // Each side moves out by half the growth, and the radius grows by the same, which keeps the
      // corners concentric.
      FillRounded(spread, radius + grow / 2, PackColour(shadow, opacity / kShadowLayers));
    }
  }

  // A lighter upper half, and on an opaque button a thin lighter rim along its top edge:
  // the button drawn lighter, then over it again a little lower.
  void DrawBody(const Rect& r, float radius, Color colour, float alpha) {
    // The second fill must hide the first. Through a translucent colour the lighter one would show
    // across the whole body, so a disabled button, whose tint halves its alpha, gets a single
    // fill.
    if (colour.a >= 1) {
      // A height of 50 gives a rim of 2 pixels; a height of 20 would give 0.8 and is raised to 1.
      const float rim = std::max(1.f, r.height * kRimShare);
      const Color light{colour.r + (1 - colour.r) * kRimLightening,
                        colour.g + (1 - colour.g) * kRimLightening,
                        colour.b + (1 - colour.b) * kRimLightening, colour.a};
      FillRounded(r, radius, PackColour(light, alpha));
      // y grows upwards, so a smaller height from the same r.y lowers the top edge and leaves the
      // bottom in place.
      FillRounded({r.x, r.y, r.width, r.height - rim}, radius, PackColour(colour, alpha));
    } else {
      FillRounded(r, radius, PackColour(colour, alpha));
    }
    if (skin_.highlight <= 0) return;
    // Starts at the middle and covers the upper half. Its lower corners stay square so that it
    // ends in a straight line across the body.
    FillRounded({r.x, r.center().y, r.width, r.height / 2}, radius,
                PackColour({1, 1, 1, skin_.highlight * colour.a}, alpha),
                ImDrawFlags_RoundCornersTop);
  }

  bool SpansTheScreen(const Rect& r) const {
    // Either direction is enough, so a bar across the full width counts too. The one pixel of
    // slack absorbs rounding in the layout.
    return r.width >= static_cast<float>(Screen::width()) - 1 ||
           r.height >= static_cast<float>(view_.screenHeight) - 1;
  }

  void DrawImage(const Image& image, const RectTransform& rt, const Rect& r, Color tint,
                 float alpha) {
    const float fill = image.fillAmount;
    if (fill <= 0 || r.width <= 0 || r.height <= 0) return;
    const Color colour = Times(image.color, tint);
    // Icons leave before the fill is looked at: a fill above zero draws the whole icon. DrawIcon
    // does its own counting, which is why drawn_ is raised only after this branch.
    if (image.sprite.starts_with(kIconSpritePrefix)) {
      DrawIcon(std::string_view(image.sprite).substr(kIconSpritePrefix.size()), r,
               PackColour(colour, alpha));
      return;
    }
    const ImU32 packed = PackColour(colour, alpha);
    ++drawn_;
    const bool isButton = image.GetComponent<Button>() != nullptr;
    const float unitPixels = UnitPixels(rt, r);
    // A backdrop's radius of zero also turns off the button shadow below.
    const float radius = SpansTheScreen(r) ? 0
                         : (isButton ? skin_.buttonRadius : skin_.panelRadius) * unitPixels;
    // Only a full button gets the shadow and the lighter body; a partly filled one is drawn flat
    // like other images.
    if (fill >= 1) {
      if (!isButton) {
        FillRounded(r, radius, packed);
        return;
      }
      if (radius > 0) DrawShadow(r, radius, unitPixels, colour.a * alpha);
      DrawBody(r, radius, colour, alpha);
      return;
    }
    switch (image.fillMethod) {
      case FillMethod::Horizontal: {
        // Origin 1 fills from the right end: 200 pixels at a fill of 0.25 draw the last 50.
        const float w = r.width * fill;
        FillRounded({image.fillOrigin == 1 ? r.xMax() - w : r.x, r.y, w, r.height}, radius, packed);
        return;
      }
      case FillMethod::Vertical: {
        // Origin 1 fills from the top down, since yMax is the upper edge.
        const float h = r.height * fill;
        FillRounded({r.x, image.fillOrigin == 1 ? r.yMax() - h : r.y, r.width, h}, radius, packed);
        return;
      }
      case FillMethod::Radial360:
        DrawPie(r, fill, image.fillOrigin, image.fillClockwise, packed);
        return;
    }
  }

  // The icon's square, as large as the rectangle allows, at its centre.
  void DrawIcon(std::string_view name, const Rect& r, ImU32 colour) {
    const IconCell* cell = renderer_.icons_.Find(name);
    // An unknown name draws nothing and is not counted.
    if (!cell) return;
    const float side = std::min(r.width, r.height);
    const Vec2 c = r.center();
    ImVec2 upperLeft, lowerRight;
    Corners({c.x - side / 2, c.y - side / 2, side, side}, upperLeft, lowerRight);
    // The atlas is white, so the vertex colour becomes the icon's colour. Its v0 goes to the upper
    // corner, with no flip as the previews need.
    list_.AddImage(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(renderer_.icons_.texture())),
                   upperLeft, lowerRight, ImVec2(cell->u0, cell->v0), ImVec2(cell->u1, cell->v1),
                   colour);
    ++drawn_;
  }

  // The texture is made in the rectangle's shape, upside down as OpenGL keeps it; a zoomed
  // preview shows its middle.
  void DrawPreview(const ModelPreview& preview, const Rect& r, float alpha) {
    const unsigned texture = view_.previews->TextureOf(preview);
    if (texture == 0 || r.width <= 0 || r.height <= 0) return;
    ImVec2 upperLeft, lowerRight;
    Corners(r, upperLeft, lowerRight);
    const Color tint = preview.silhouette ? kSilhouetteTint : Color::white();
    // Half the part of the texture that is shown: zoom 1 gives 0.5 and the whole picture, zoom 2
    // gives 0.25 and the range 0.25 to 0.75.
    const float half = 0.5f / preview.ShownZoom();
    list_.AddImage(reinterpret_cast<ImTextureID>(static_cast<uintptr_t>(texture)), upperLeft,
                   lowerRight, ImVec2(0.5f - half, 0.5f + half), ImVec2(0.5f + half, 0.5f - half),
                   PackColour(tint, alpha));
    ++drawn_;
  }

  // A pie over the rectangle's centre, large enough to cover it, cut to the rectangle.
  void DrawPie(const Rect& r, float fill, int origin, bool isClockwise, ImU32 colour) {
    ImVec2 upperLeft, lowerRight;
    Corners(r, upperLeft, lowerRight);
    const ImVec2 centre((upperLeft.x + lowerRight.x) / 2, (upperLeft.y + lowerRight.y) / 2);
    // Half the diagonal reaches the corners, and the extra unit keeps the arc's edge outside the
    // clip rectangle.
    const float radius = std::hypot(lowerRight.x - upperLeft.x, lowerRight.y - upperLeft.y) / 2 + 1;
    // ImGui's y grows downwards, so growing angles turn clockwise on the screen; the
    // origins are bottom, right, top, left.
    const float originAngles[] = {kQuarterTurn, 0, -kQuarterTurn, 2 * kQuarterTurn};
    // Out of range origins take the nearest end of the table instead of reading past it.
    const float start = originAngles[std::clamp(origin, 0, 3)];
    // A fill of 1 would be a full turn. For a quarter fill from the top, anticlockwise, the start
    // is -90 degrees and the range runs from -180 to -90, the upper left quarter.
    const float sweep = fill * 4 * kQuarterTurn;
    // Filled with growing angles either way round, as ImGui's smoothed edges want.
    const float from = isClockwise ? start : start - sweep;
    list_.PushClipRect(upperLeft, lowerRight, true);
    // Cut into wedges of at most a quarter turn because PathFillConvex needs convex shapes, which
    // a single wedge of more than half a turn is not. A fill of 0.6 makes two quarters and a wedge
    // of a tenth of a turn.
    for (float a = from; a < from + sweep; a += kQuarterTurn) {
      const float to = std::min(a + kQuarterTurn, from + sweep);
      list_.PathLineTo(centre);
      list_.PathArcTo(centre, radius, a, to);
      list_.PathFillConvex(colour);
    }
    list_.PopClipRect();
  }

  void DrawSlider(const Slider& slider, const Rect& r, Color tint, float alpha) {
    if (r.width <= 0 || r.height <= 0) return;
    const float handleX = r.x + r.width * slider.normalizedValue();
    const float barHeight = r.height * kSliderFillShare;
    // The bar runs from the left edge to the handle. At the lowest value it has no width,
    // FillRounded skips it, and the handle stands alone.
    FillRounded({r.x, r.center().y - barHeight / 2, handleX - r.x, barHeight}, barHeight / 2,
                PackColour(Times(kSliderFill, tint), alpha));
    // The radius is more than half the height, so the handle stands out a little: a slider 40
    // pixels high has a bar of 16 and a handle radius of 22.
    list_.AddCircleFilled(ToImGui({handleX, r.center().y}),
                          r.height * kSliderHandleShare / ImGuiScale(),
                          PackColour(Times(kSliderHandle, tint), alpha));
    ++drawn_;
  }

  void DrawText(const Text& text, const RectTransform& rt, const Rect& r, float alpha) {
    if (text.Runs().empty()) return;
    // Laid out as if no button were held, so that a press animation lays out nothing anew:
    // a held button's labels are the same layout drawn smaller.
    const float squeeze = squeeze_.scale;
    // UnitPixels includes the squeeze, and the division takes it out again. Font size 20 at 1.5
    // pixels per unit, squeezed by 0.9, gives 20 * 1.35 / 0.9 = 30 here and a drawn line height of
    // 27.
    const float sizePixels = text.fontSize * UnitPixels(rt, r) / squeeze;
    if (sizePixels <= 0) return;
    const float imguiScale = ImGuiScale();
    const TextLayout& layout =
        renderer_.LayoutOf(text, r.width / squeeze, sizePixels / imguiScale, imguiScale, fonts_);
    const float lineHeight = sizePixels * squeeze;
    // Centres the block of lines. Two lines of 27 in a height of 100 start 23 below the top; a
    // block too tall for its rectangle sticks out equally above and below.
    const float blockTop =
        r.yMax() - (r.height - lineHeight * static_cast<float>(layout.lineWidths.size())) / 2;
    for (const TextPiece& piece : layout.pieces) {
      const float lineWidth = layout.lineWidths[static_cast<size_t>(piece.line)] * squeeze;
      const Vec2 topLeft{r.x + (r.width - lineWidth) / 2 + piece.x * squeeze,
                         blockTop - lineHeight * static_cast<float>(piece.line)};
      // The colour is the run's own times the group opacity; a button's tint does not reach its
      // labels.
      list_.AddText(fonts_.Face(piece.bold, piece.italic), lineHeight / imguiScale,
                    ToImGui(topLeft), PackColour(piece.color, alpha), piece.text.data(),
                    piece.text.data() + piece.text.size());
    }
    ++drawn_;
  }

  HudRenderer& renderer_;
  const HudSkin& skin_;
  ImDrawList& list_;
  const HudFonts& fonts_;
  const HudView& view_;
  Squeeze squeeze_;
  int drawn_ = 0;
};

const TextLayout& HudRenderer::LayoutOf(const Text& text, float maxWidth, float sizeUnits,
                                        float imguiScale, const HudFonts& fonts) {
  const ObjectId id = text.Id();
  // A new entry has a null fonts pointer, so the comparison below fails and the first request is
  // laid out. The returned reference survives other insertions into the map, but not the erasure
  // of its entry.
  CachedLayout& cached = layouts_[KeyOf(id)];
  if (cached.runsVersion == text.RunsVersion() && cached.maxWidth == maxWidth &&
      cached.sizeUnits == sizeUnits && cached.imguiScale == imguiScale && cached.fonts == &fonts) {
    return cached.layout;
  }
  const MeasureText measure = [&](std::string_view piece, bool bold, bool italic) {
    const ImFont* font = fonts.Face(bold, italic);
    const ImVec2 size =
        font->CalcTextSizeA(sizeUnits, FLT_MAX, 0, piece.data(), piece.data() + piece.size());
    // Back to pixels, the unit of maxWidth, so that wrapping compares like with like.
    return size.x * imguiScale;
  };
  cached.layout = LayOutText(text.Runs(), maxWidth, measure);
  cached.runsVersion = text.RunsVersion();
  cached.maxWidth = maxWidth;
  cached.sizeUnits = sizeUnits;
  cached.imguiScale = imguiScale;
  cached.fonts = &fonts;
  return cached.layout;
}

// Hidden texts keep their layouts (a panel shown again lays out nothing); destroyed ones go.
void HudRenderer::ForgetGoneTexts() {
  std::erase_if(layouts_, [](const auto& entry) {
    const uint64_t key = entry.first;
    const ObjectId id{static_cast<uint32_t>(key >> 32), static_cast<uint32_t>(key)};
    return ObjectRegistry::Find(id) == nullptr;
  });
}

void HudRenderer::Load(const std::filesystem::path& uiFolder) {
  // Set whatever the files hold: a failed read leaves the built-in skin or no icons, and is not
  // tried again each frame.
  isLoaded_ = true;
  skin_ = LoadHudSkin(uiFolder / "skin.json");
  icons_.Build(LoadHudIcons(uiFolder / "icons.json"));
}

void HudRenderer::UpdatePresses(std::span<Selectable* const> pressed, float seconds) {
  // A release time of 0.2 seconds and frames of 0.05 give a step of 0.25: 1, 0.75, 0.5, 0.25,
  // gone. With no release time the step is 1 and the press ends at once.
  const float step = skin_.releaseSeconds > 0 ? seconds / skin_.releaseSeconds : 1;
  for (auto it = presses_.begin(); it != presses_.end();) {
    it->second -= step;
    it = it->second <= 0 ? presses_.erase(it) : std::next(it);
  }
  // Comes after the decay, so a button still held is drawn at a full 1 and not one step below it.
  for (const Selectable* widget : pressed) {
    if (widget && dynamic_cast<const Button*>(widget)) {
      // Keyed by the game object, as PressOf looks it up, while layouts_ uses the text component's
      // own id. Entries of destroyed buttons need no cleaning, since they run down to zero by
      // themselves.
      presses_[KeyOf(widget->gameObject().Id())] = 1;
    }
  }
}

// Eased out: quick at first, settling softly.
float HudRenderer::PressOf(const GameObject& object) const {
  if (presses_.empty()) return 0;
  const auto it = presses_.find(KeyOf(object.Id()));
  if (it == presses_.end()) return 0;
  const float t = Mathf::Clamp01(it->second);
  return t * t;
}

int HudRenderer::Draw(const Engine& engine, ImDrawList& list, const HudFonts& fonts,
                      const HudView& view) {
  if (!isLoaded_) Load(ContentPaths::Root() / "ui");
  ForgetGoneTexts();
  UpdatePresses(view.pressed, ImGui::GetIO().DeltaTime);
  HudPainter painter(*this, list, fonts, view);
  // Bottom first, so that later canvases paint over earlier ones.
  WalkScreenCanvases(engine, CanvasWalk::BottomFirst, [&painter](const Canvas& canvas) {
    painter.DrawTree(canvas.gameObject());
    return false;
  });
  return painter.drawn();
}

}  // namespace dz::desktop
