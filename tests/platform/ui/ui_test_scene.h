// Small UI scenes for the widget tests: a canvas whose units are screen pixels (constant
// scale 1 on the default 1280x720 screen) and rectangles placed by their lower-left corner.
#pragma once

#include <string>

#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace dz::test {

// Restores the screen size a test changed.
class ScreenSizeGuard {
 public:
  ScreenSizeGuard() : width_(Screen::width()), height_(Screen::height()) {}
  ~ScreenSizeGuard() { Screen::SetSize(width_, height_); }

 private:
  int width_, height_;
};

inline GameObject& MakePixelCanvas(Engine& engine, const std::string& name = "Canvas",
                                   int sortingOrder = 0) {
  GameObject& go = engine.CreateObject(name);
  Canvas& canvas = go.AddComponent<Canvas>();
  canvas.scaleMode = CanvasScaleMode::ConstantPixelSize;
  canvas.sortingOrder = sortingOrder;
  return go;
}

// A fixed-size rectangle anchored at the parent's lower-left corner, pivot at its own
// lower-left corner: its ScreenRect under a pixel canvas is exactly (x, y, w, h).
inline GameObject& MakeBox(Engine& engine, GameObject& parent, const std::string& name, float x,
                           float y, float w, float h) {
  GameObject& go = engine.CreateObject(name, &parent.transform());
  RectTransform& rt = go.AddComponent<RectTransform>();
  rt.anchorMin = rt.anchorMax = rt.pivot = Vec2::zero();
  rt.anchoredPosition = {x, y};
  rt.sizeDelta = {w, h};
  return go;
}

}  // namespace dz::test
