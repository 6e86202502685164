/*
 * Finds what a tap hits by searching canvases and their objects in reverse drawing order.
 * SearchFromTop returns nullopt for a miss, which lets the search go on, and a UiHit for a taken
 * tap, which ends it even when its widget is null. UiRaycast passes on the widget alone, so its
 * callers cannot tell a blocked tap from a miss.
 */
#include "platform/ui/raycast.h"

#include <optional>

#include "platform/core/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/canvas_order.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"

namespace dz {
namespace {

bool BlocksRaycastsHere(const GameObject& object) {
  const CanvasGroup* group = object.GetComponent<CanvasGroup>();
  return !(group && group->enabled() && !group->blocksRaycasts);
}

bool TakesTaps(const GameObject& object) {
  if (const Selectable* s = object.GetComponent<Selectable>(); s && s->enabled()) return true;
  const Image* image = object.GetComponent<Image>();
  return image && image->enabled() && image->raycastTarget;
}

// Searches the subtree from the top of its drawing order down. The optional is set once a
// taker is found.
std::optional<UiHit> SearchFromTop(const GameObject& object, Vec2 point) {
  // This drops the whole subtree: a child's own group cannot turn blocking back on.
  if (!object.activeInHierarchy() || !BlocksRaycastsHere(object)) return std::nullopt;
  const Transform& t = object.transform();
  // Children are tried before the object's own rectangle is tested, so a child reaching outside
  // its parent can still be hit.
  for (int i = t.childCount() - 1; i >= 0; --i) {
    if (auto hit = SearchFromTop(t.GetChild(i)->gameObject(), point)) return hit;
  }
  const RectTransform* rt = object.GetComponent<RectTransform>();
  if (!rt || !TakesTaps(object) || !rt->ScreenRect().Contains(point)) return std::nullopt;
  // The tap bubbles to the nearest widget: a button's label or icon presses the button.
  for (const Transform* up = &t; up; up = up->parent()) {
    // The climb starts at the object itself and skips disabled widgets. The first enabled one
    // settles it: if it is not interactable, the tap stops there and reaches no widget further up.
    Selectable* widget = up->gameObject().GetComponent<Selectable>();
    if (widget && widget->enabled())
      return UiHit{&object, widget->IsInteractable() ? widget : nullptr};
  }
  return UiHit{&object, nullptr};
}

}  // namespace

UiHit UiRaycastHit(Engine& engine, Vec2 screenPoint) {
  UiHit found;
  WalkScreenCanvases(engine, CanvasWalk::TopFirst, [&](const Canvas& canvas) {
    const std::optional<UiHit> hit = SearchFromTop(canvas.gameObject(), screenPoint);
    if (hit) found = *hit;
    return hit.has_value();
  });
  return found;
}

Selectable* UiRaycast(Engine& engine, Vec2 screenPoint) {
  return UiRaycastHit(engine, screenPoint).widget;
}

Selectable* UiRaycast(Vec2 screenPoint) {
  Engine* engine = Engine::TryCurrent();
  return engine ? UiRaycast(*engine, screenPoint) : nullptr;
}

}  // namespace dz
