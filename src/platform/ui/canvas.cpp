/*
 * Works out how many screen pixels one canvas unit covers, and from that the canvas size in units.
 * Objects take their scale from the outermost canvas above them, found by walking up the parents.
 */
#include "platform/ui/canvas.h"

#include <cmath>

#include "platform/camera/camera.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"

namespace dz {

float Canvas::scaleFactor() const {
  if (IsWorldSpace()) return 1;
  if (scaleMode == CanvasScaleMode::ConstantPixelSize)
    return constantScaleFactor > 0 ? constantScaleFactor : 1;
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
  // Blending the logarithms keeps the scale fair: a screen twice as wide and half as high
  // as the reference gives 1 at match 0.5.
  const float logWidth = std::log2(static_cast<float>(Screen::width()) / referenceResolution.x);
  const float logHeight = std::log2(static_cast<float>(Screen::height()) / referenceResolution.y);
  const float match = Mathf::Clamp01(matchWidthOrHeight);
  // With a 1920x1080 reference and a 3840x1080 screen the logarithms are 1 and 0: match 0 gives 2,
  // match 1 gives 1, and 0.5 gives about 1.41.
  return std::exp2(Mathf::LerpUnclamped(logWidth, logHeight, match));
}

Rect Canvas::rect() const {
  const float scale = scaleFactor();
  return Rect{0, 0, static_cast<float>(Screen::width()) / scale,
              static_cast<float>(Screen::height()) / scale};
}

bool Canvas::IsRoot() const {
  Transform* parent = transform().parent();
  // The search starts at the parent, so this canvas does not find itself.
  return !parent || !parent->gameObject().GetComponentInParent<Canvas>(true);
}

Canvas* RootCanvasOf(const GameObject& object) {
  Canvas* root = nullptr;
  for (Transform* t = &object.transform(); t; t = t->parent()) {
    // No early exit: later hits overwrite nearer ones, leaving the outermost canvas.
    if (Canvas* c = t->gameObject().GetComponent<Canvas>()) root = c;
  }
  return root;
}

float CanvasScaleFactorOf(const GameObject& object) {
  const Canvas* canvas = RootCanvasOf(object);
  return canvas ? canvas->scaleFactor() : 1;
}

DZ_REGISTER_COMPONENT(Canvas);

}  // namespace dz
