/*
 * Projects the label's anchor and the tips of its up and right vectors to pixels, and measures a
 * line unit and a width unit between them. The scale is settled first, because the screen
 * rectangle depends on it, and the edge fade and HUD test both depend on that rectangle. The HUD's
 * rectangles must therefore be in the same pixels, with y up from the bottom.
 */
#include "platform/desktop/render/label_fit.h"

#include <algorithm>
#include <optional>

#include "platform/desktop/render/scene_draw_list.h"
#include "platform/ui/hud_cover.h"

namespace dz::desktop {
namespace {

// Clip-space w below this is at or behind the camera: nothing there can be placed.
constexpr float kNearestDepth = 1e-4f;

std::optional<Vec2> ToPixels(const LabelScreen& screen, Vec3 p) {
  const Mat4& m = screen.viewProjection;
  const float x = m(0, 0) * p.x + m(0, 1) * p.y + m(0, 2) * p.z + m(0, 3);
  const float y = m(1, 0) * p.x + m(1, 1) * p.y + m(1, 2) * p.z + m(1, 3);
  const float w = m(3, 0) * p.x + m(3, 1) * p.y + m(3, 2) * p.z + m(3, 3);
  if (w < kNearestDepth) return std::nullopt;
  return Vec2{(x / w + 1) * 0.5f * screen.size.x, (y / w + 1) * 0.5f * screen.size.y};
}

// The share of `r` that lies on the screen.
float ShareOnScreen(const Rect& r, Vec2 screen) {
  const float area = r.width * r.height;
  if (!(area > 0)) return 0;
  const float w = std::min(r.xMax(), screen.x) - std::max(r.xMin(), 0.0f);
  const float h = std::min(r.yMax(), screen.y) - std::max(r.yMin(), 0.0f);
  return w > 0 && h > 0 ? w * h / area : 0;
}

// With nearDistance 2 the band is 1 wide, so a label 2.5 away has half opacity. An empty band
// becomes a hard step, which also avoids dividing by zero.
float DistanceAlpha(float distance, const LabelFitRules& rules) {
  const float nearBand = rules.nearDistance * kNearFadeShare;
  const float farBand = rules.farDistance * kFarFadeShare;
  const float fromNear = nearBand > 0 ? Mathf::Clamp01((distance - rules.nearDistance) / nearBand)
                                      : (distance >= rules.nearDistance ? 1.0f : 0.0f);
  const float toFar = farBand > 0 ? Mathf::Clamp01((rules.farDistance - distance) / farBand)
                                  : (distance <= rules.farDistance ? 1.0f : 0.0f);
  return std::min(fromNear, toFar);
}

}  // namespace

Color ReadableOverPlate(Color c) {
  auto luminance = [](Color k) { return 0.2126f * k.r + 0.7152f * k.g + 0.0722f * k.b; };
  const float own = luminance(c);
  if (own >= kMinLabelLuminance) return c;
  // Mixing with white moves the luminance linearly from `own` to 1.
  const float t = (kMinLabelLuminance - own) / (1 - own);
  // Pure red has luminance 0.2126, so t is about 0.238: green and blue rise to that, red stays 1,
  // and the luminance reaches 0.4.
  return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a};
}

LabelFit FitLabel(const LabelDraw& label, const LabelBlock& block, const LabelFitRules& rules,
                  const LabelScreen& screen, std::span<const Rect> hudCover) {
  LabelFit fit;
  const std::optional<Vec2> anchor = ToPixels(screen, label.anchor);
  const std::optional<Vec2> up = ToPixels(screen, label.anchor + label.up);
  const std::optional<Vec2> right = ToPixels(screen, label.anchor + label.right);
  if (!anchor || !up || !right) {
    fit.alpha = 0;
    return fit;
  }
  const float linePixels = Magnitude(*up - *anchor);
  const float widthPixels = Magnitude(*right - *anchor);
  const float maxLine = rules.maxScreenLine * screen.size.y;
  // On a screen 1080 high a share of 0.04 allows 43.2 pixels, so a line of 86.4 is halved.
  if (linePixels > maxLine && linePixels > 0) fit.scale = maxLine / linePixels;

  const float halfWidth = (0.5f * block.width + block.margin) * widthPixels * fit.scale;
  const float halfHeight =
      (0.5f * static_cast<float>(block.lineCount) + block.margin) * linePixels * fit.scale;
  fit.onScreen = Rect::MinMax(*anchor - Vec2{halfWidth, halfHeight}, *anchor + Vec2{halfWidth, halfHeight});

  // The fades multiply. With 85% of the block on screen the edge factor is (0.85 - 0.7) / 0.3 =
  // 0.5, and at 70% or less the label is gone.
  fit.alpha = DistanceAlpha(Magnitude(label.anchor - screen.camera), rules) *
              Mathf::Clamp01((ShareOnScreen(fit.onScreen, screen.size) - (1 - kEdgeFadeShare)) / kEdgeFadeShare);
  for (const Rect& widget : hudCover) {
    if (Overlaps(fit.onScreen, widget)) {
      fit.alpha = 0;
      break;
    }
  }
  return fit;
}

}  // namespace dz::desktop
