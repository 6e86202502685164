// How a world label shows on the screen this frame, so that it stays readable: each line at
// most its maxScreenLine share of the screen's height (closer than that, the label stops
// growing), faded out closer than its nearDistance and beyond its farDistance, faded as it
// leaves the screen (rather than cut off by the edge), and hidden where it would lie over one
// of the HUD's widgets. Pure CPU code, no OpenGL.
#pragma once

#include <span>

#include "platform/foundation/math.h"
#include "platform/ui/rect.h"

namespace dz::desktop {

struct LabelDraw;

// The camera and the screen the labels are fitted to.
struct LabelScreen {
  Mat4 viewProjection;  // world to OpenGL clip space
  Vec3 camera;          // the camera's position, world units
  Vec2 size;            // pixels
};

// What a label's block of text is, in line units (label_layout.h's).
struct LabelBlock {
  float width = 0;
  int lineCount = 0;
  float margin = 0;  // around the block (its backing plate), line units
};

struct LabelFit {
  float scale = 1;  // times the label's own size; below 1 when it would be too big on screen
  float alpha = 1;  // 0 hides it
  Rect onScreen;    // the block (its margin included) on the screen, pixels
};

struct LabelFitRules {
  float maxScreenLine = 0.04f;  // share of the screen's height
  float nearDistance = 0;       // metres
  float farDistance = 1e9f;     // metres
};

// A label facing the camera in full fades over the last share of each distance: from
// nearDistance x (1 + kNearFadeShare) down to nearDistance, and from farDistance x
// (1 - kFarFadeShare) out to farDistance.
inline constexpr float kNearFadeShare = 0.5f;
inline constexpr float kFarFadeShare = 0.2f;
// A label fades out over the last share of its block to leave the screen.
inline constexpr float kEdgeFadeShare = 0.3f;

// Letters darker than the plate and halo behind them would not stand out: a colour whose
// luminance is below kMinLabelLuminance is lifted toward white until it reaches it (its hue
// kept); lighter colours and the alpha are left as they are.
inline constexpr float kMinLabelLuminance = 0.4f;
Color ReadableOverPlate(Color c);

LabelFit FitLabel(const LabelDraw& label, const LabelBlock& block, const LabelFitRules& rules,
                  const LabelScreen& screen, std::span<const Rect> hudCover);

}  // namespace dz::desktop
