// Canvas: the root of a tree of UI rectangles. A screen-space overlay canvas covers the
// screen; its area is the screen size divided by its scale factor, in canvas units, with the
// origin at the lower left. With ScaleWithScreenSize the scale follows the screen against the
// reference resolution, blended between matching the width (0) and the height (1) as common
// engines do (on a logarithmic scale). A world-space canvas holds labels placed in the world;
// it takes no taps.
//
// Only a canvas with no canvas above it is a root; a canvas below another one is laid out as
// a plain rectangle. Visibility is the object's active flag.
#pragma once

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/content/json_enum.h"
#include "platform/foundation/math.h"
#include "platform/ui/rect.h"

namespace dz {

class GameObject;

enum class CanvasRenderMode { ScreenSpaceOverlay, WorldSpace };
enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

DZ_JSON_ENUM(CanvasRenderMode, {{CanvasRenderMode::ScreenSpaceOverlay, "ScreenSpaceOverlay"},
                                {CanvasRenderMode::WorldSpace, "WorldSpace"}})
DZ_JSON_ENUM(CanvasScaleMode, {{CanvasScaleMode::ConstantPixelSize, "ConstantPixelSize"},
                               {CanvasScaleMode::ScaleWithScreenSize, "ScaleWithScreenSize"}})

class Canvas : public Component {
 public:
  CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
  CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
  Vec2 referenceResolution{1920, 1080};  // pixels the layout was made for
  float matchWidthOrHeight = 0.5f;       // 0: follow the width, 1: the height [Limit: 0..1]
  float constantScaleFactor = 1;         // pixels per canvas unit with ConstantPixelSize
  int sortingOrder = 0;                  // higher canvases are drawn over lower ones

  bool IsWorldSpace() const { return renderMode == CanvasRenderMode::WorldSpace; }
  // Screen pixels per canvas unit; 1 for world-space canvases and for unusable settings
  // (a non-positive reference or factor).
  float scaleFactor() const;
  // The canvas area in canvas units: (0, 0, screen width / scale, screen height / scale).
  Rect rect() const;
  // A root canvas has no canvas above it.
  bool IsRoot() const;

  static void Fields(FieldList<Canvas>& f) {
    f("renderMode", &Canvas::renderMode)("scaleMode", &Canvas::scaleMode)(
        "referenceResolution", &Canvas::referenceResolution)("matchWidthOrHeight",
                                                             &Canvas::matchWidthOrHeight)(
        "constantScaleFactor", &Canvas::constantScaleFactor)("sortingOrder", &Canvas::sortingOrder);
  }
};

// The root canvas the object is laid out in, or nullptr when it is under none.
Canvas* RootCanvasOf(const GameObject& object);
// Screen pixels per canvas unit where the object is laid out (1 outside any canvas).
float CanvasScaleFactorOf(const GameObject& object);

}  // namespace dz
