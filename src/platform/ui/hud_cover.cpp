/*
 * Lists the screen rectangles that the HUD's widgets cover, and tests two rectangles for overlap.
 * CollectHudCover walks the screen canvases, Collect descends through each one's active objects,
 * and Draws decides whether an object shows anything. Rectangles are not merged, so a panel and
 * its label can both be listed.
 */
#include "platform/ui/hud_cover.h"

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/canvas_order.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/world_text.h"

namespace dz {
namespace {

// Below this opacity a widget is not seen, so a label may show through it.
constexpr float kSeenAlpha = 0.05f;

bool Draws(const GameObject& object, float groupAlpha) {
  // Image and group opacity multiply: 0.5 in a group at 0.08 gives 0.04, which does not count as
  // seen.
  if (const Image* image = object.GetComponent<Image>();
      image && image->enabled() && image->fillAmount > 0 && image->color.a * groupAlpha > kSeenAlpha) {
    return true;
  }
  if (const Slider* slider = object.GetComponent<Slider>(); slider && slider->enabled()) return true;
  const Text* text = object.GetComponent<Text>();
  return text && text->enabled() && !dynamic_cast<const WorldText*>(text) && !text->text.empty() &&
         text->color.a * groupAlpha > kSeenAlpha;
}

void Collect(const GameObject& object, std::vector<Rect>& out) {
  if (!object.activeInHierarchy()) return;
  const float alpha = GroupAlphaOf(object);
  // Group alphas multiply down the tree, so nothing below a zero can show and the whole subtree is
  // skipped.
  if (alpha <= 0) return;
  if (const RectTransform* rt = object.GetComponent<RectTransform>(); rt && Draws(object, alpha)) {
    const Rect r = rt->ScreenRect();
    if (r.width > 0 && r.height > 0) out.push_back(r);
  }
  const Transform& t = object.transform();
  for (int i = 0; i < t.childCount(); ++i) Collect(t.GetChild(i)->gameObject(), out);
}

}  // namespace

void CollectHudCover(const Engine& engine, std::vector<Rect>& out) {
  out.clear();
  WalkScreenCanvases(engine, CanvasWalk::BottomFirst, [&out](const Canvas& canvas) {
    Collect(canvas.gameObject(), out);
    // Returning true would end the walk at the first canvas.
    return false;
  });
}

bool Overlaps(const Rect& a, const Rect& b) {
  // Without this, a zero-width rectangle lying inside another would pass the comparisons below.
  if (a.width <= 0 || a.height <= 0 || b.width <= 0 || b.height <= 0) return false;
  return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

}  // namespace dz
