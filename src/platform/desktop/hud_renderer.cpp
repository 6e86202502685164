#include "platform/desktop/hud_renderer.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>

#include "platform/desktop/hud_text_layout.h"
#include "platform/desktop/imgui_layer.h"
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

// The colour-tint transition of engines' buttons: the image's colour times these.
constexpr Color kPressedTint{0.78f, 0.78f, 0.78f, 1};
constexpr Color kDisabledTint{0.78f, 0.78f, 0.78f, 0.5f};
constexpr Color kSliderFill{1, 1, 1, 0.85f};
constexpr Color kSliderHandle{1, 1, 1, 1};
constexpr float kSliderFillShare = 0.4f;     // of the slider's height
constexpr float kSliderHandleShare = 0.55f;  // radius, of the slider's height
constexpr float kQuarterTurn = std::numbers::pi_v<float> / 2;
// A locked item's model: its shape only, nearly black.
constexpr Color kSilhouetteTint{0.05f, 0.06f, 0.08f, 1};

Color Times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

ImU32 PackColour(Color c, float alpha) {
  return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, Mathf::Clamp01(c.a * alpha)));
}

}  // namespace

class HudPainter {
 public:
  HudPainter(HudRenderer& renderer, ImDrawList& list, const HudFonts& fonts, const HudView& view)
      : renderer_(renderer), list_(list), fonts_(fonts), view_(view) {}

  void DrawTree(const GameObject& object) {
    if (!object.activeInHierarchy()) return;
    const float alpha = GroupAlphaOf(object);
    if (alpha <= 0) return;  // a group at zero hides its whole subtree
    if (const RectTransform* rt = object.GetComponent<RectTransform>()) {
      const Rect rect = rt->ScreenRect();
      const Color tint = TintOf(object);
      const Image* image = object.GetComponent<Image>();
      if (image && image->enabled()) DrawImage(*image, rect, tint, alpha);
      const ModelPreview* preview = object.GetComponent<ModelPreview>();
      if (preview && preview->enabled() && view_.previews) DrawPreview(*preview, rect, alpha);
      const Slider* slider = object.GetComponent<Slider>();
      if (slider && slider->enabled()) DrawSlider(*slider, rect, tint, alpha);
      const Text* text = object.GetComponent<Text>();
      if (text && text->enabled() && !dynamic_cast<const WorldText*>(text)) {
        DrawText(*text, *rt, rect, alpha);
      }
    }
    const Transform& t = object.transform();
    for (int i = 0; i < t.childCount(); ++i) DrawTree(t.GetChild(i)->gameObject());
  }

  int drawn() const { return drawn_; }

 private:
  ImVec2 ToImGui(Vec2 screen) const {
    const float scale = view_.pixelsPerImGuiUnit > 0 ? view_.pixelsPerImGuiUnit : 1;
    return ImVec2(screen.x / scale, (static_cast<float>(view_.screenHeight) - screen.y) / scale);
  }
  // The rectangle's corners as ImGui wants them: upper left, lower right.
  void Corners(const Rect& r, ImVec2& upperLeft, ImVec2& lowerRight) const {
    upperLeft = ToImGui({r.xMin(), r.yMax()});
    lowerRight = ToImGui({r.xMax(), r.yMin()});
  }

  Color TintOf(const GameObject& object) const {
    const Selectable* widget = object.GetComponent<Button>();
    if (!widget) widget = object.GetComponent<Slider>();
    if (!widget || !widget->enabled()) return Color::white();
    if (!widget->IsInteractable()) return kDisabledTint;
    const bool isPressed =
        std::find(view_.pressed.begin(), view_.pressed.end(), widget) != view_.pressed.end();
    return isPressed ? kPressedTint : Color::white();
  }

  void FillRect(const Rect& r, ImU32 colour) {
    if (r.width <= 0 || r.height <= 0) return;
    ImVec2 upperLeft, lowerRight;
    Corners(r, upperLeft, lowerRight);
    list_.AddRectFilled(upperLeft, lowerRight, colour);
  }

  void DrawImage(const Image& image, const Rect& r, Color tint, float alpha) {
    const float fill = image.fillAmount;
    if (fill <= 0 || r.width <= 0 || r.height <= 0) return;
    const ImU32 colour = PackColour(Times(image.color, tint), alpha);
    ++drawn_;
    if (fill >= 1) {
      FillRect(r, colour);
      return;
    }
    switch (image.fillMethod) {
      case FillMethod::Horizontal: {
        const float w = r.width * fill;
        FillRect({image.fillOrigin == 1 ? r.xMax() - w : r.x, r.y, w, r.height}, colour);
        return;
      }
      case FillMethod::Vertical: {
        const float h = r.height * fill;
        FillRect({r.x, image.fillOrigin == 1 ? r.yMax() - h : r.y, r.width, h}, colour);
        return;
      }
      case FillMethod::Radial360:
        DrawPie(r, fill, image.fillOrigin, image.fillClockwise, colour);
        return;
    }
  }

  // The texture is made in the rectangle's shape, upside down as OpenGL keeps it; a zoomed
  // preview shows its middle.
  void DrawPreview(const ModelPreview& preview, const Rect& r, float alpha) {
    const unsigned texture = view_.previews->TextureOf(preview);
    if (texture == 0 || r.width <= 0 || r.height <= 0) return;
    ImVec2 upperLeft, lowerRight;
    Corners(r, upperLeft, lowerRight);
    const Color tint = preview.silhouette ? kSilhouetteTint : Color::white();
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
    const float radius = std::hypot(lowerRight.x - upperLeft.x, lowerRight.y - upperLeft.y) / 2 + 1;
    // ImGui's y grows downwards, so growing angles turn clockwise on the screen; the
    // origins are bottom, right, top, left.
    const float originAngles[] = {kQuarterTurn, 0, -kQuarterTurn, 2 * kQuarterTurn};
    const float start = originAngles[std::clamp(origin, 0, 3)];
    const float sweep = fill * 4 * kQuarterTurn;
    // Filled with growing angles either way round, as ImGui's smoothed edges want.
    const float from = isClockwise ? start : start - sweep;
    list_.PushClipRect(upperLeft, lowerRight, true);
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
    FillRect({r.x, r.center().y - barHeight / 2, handleX - r.x, barHeight},
             PackColour(Times(kSliderFill, tint), alpha));
    const float scale = view_.pixelsPerImGuiUnit > 0 ? view_.pixelsPerImGuiUnit : 1;
    list_.AddCircleFilled(ToImGui({handleX, r.center().y}), r.height * kSliderHandleShare / scale,
                          PackColour(Times(kSliderHandle, tint), alpha));
    ++drawn_;
  }

  void DrawText(const Text& text, const RectTransform& rt, const Rect& r, float alpha) {
    if (text.Runs().empty()) return;
    // Pixels per canvas unit here, every scale up the chain included (a panel popping in
    // scales its labels with it).
    const Rect local = rt.rect();
    float unitPixels = CanvasScaleFactorOf(rt.gameObject());
    if (std::fabs(local.width) > 0) unitPixels = std::fabs(r.width / local.width);
    const float imguiScale = view_.pixelsPerImGuiUnit > 0 ? view_.pixelsPerImGuiUnit : 1;
    const float sizePixels = text.fontSize * unitPixels;
    if (sizePixels <= 0) return;
    const float sizeUnits = sizePixels / imguiScale;

    const TextLayout& layout = renderer_.LayoutOf(text, r.width, sizeUnits, imguiScale, fonts_);
    const float lineHeight = sizePixels;
    const float blockTop =
        r.yMax() - (r.height - lineHeight * static_cast<float>(layout.lineWidths.size())) / 2;
    for (const TextPiece& piece : layout.pieces) {
      const float lineWidth = layout.lineWidths[static_cast<size_t>(piece.line)];
      const Vec2 topLeft{r.x + (r.width - lineWidth) / 2 + piece.x,
                         blockTop - lineHeight * static_cast<float>(piece.line)};
      list_.AddText(fonts_.Face(piece.bold, piece.italic), sizeUnits, ToImGui(topLeft),
                    PackColour(piece.color, alpha), piece.text.data(),
                    piece.text.data() + piece.text.size());
    }
    ++drawn_;
  }

  HudRenderer& renderer_;
  ImDrawList& list_;
  const HudFonts& fonts_;
  const HudView& view_;
  int drawn_ = 0;
};

const TextLayout& HudRenderer::LayoutOf(const Text& text, float maxWidth, float sizeUnits,
                                        float imguiScale, const HudFonts& fonts) {
  const ObjectId id = text.Id();
  CachedLayout& cached = layouts_[(static_cast<uint64_t>(id.index1) << 32) | id.generation];
  if (cached.runsVersion == text.RunsVersion() && cached.maxWidth == maxWidth &&
      cached.sizeUnits == sizeUnits && cached.imguiScale == imguiScale && cached.fonts == &fonts) {
    return cached.layout;
  }
  const MeasureText measure = [&](std::string_view piece, bool bold, bool italic) {
    const ImFont* font = fonts.Face(bold, italic);
    const ImVec2 size =
        font->CalcTextSizeA(sizeUnits, FLT_MAX, 0, piece.data(), piece.data() + piece.size());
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

int HudRenderer::Draw(const Engine& engine, ImDrawList& list, const HudFonts& fonts,
                      const HudView& view) {
  ForgetGoneTexts();
  HudPainter painter(*this, list, fonts, view);
  WalkScreenCanvases(engine, CanvasWalk::BottomFirst, [&painter](const Canvas& canvas) {
    painter.DrawTree(canvas.gameObject());
    return false;
  });
  return painter.drawn();
}

}  // namespace dz::desktop
