/*
 * Places a panel vertically from topValue and bottomValue, or zeroes its placement. Awake stores
 * the rectangle that both layout paths write through, so it has to run before them. The first
 * enable starts a routine that lays the panel out a frame later, and layoutApplied then stops
 * later enables from doing it again.
 */
#include "flow/adaptive_panel.h"

#include <cmath>

#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/foundation/log.h"
#include "platform/foundation/math.h"

namespace dz {

void AdaptivePanelByInspector::Awake() {
  rect = GetComponent<RectTransform>();
  if (!rect)
    Log::Warning(fmt::format("AdaptivePanelByInspector on '{}' has no RectTransform.", name()));
}

void AdaptivePanelByInspector::OnEnable() {
  if (!layoutApplied) StartRoutine(ApplyLayoutNextFrame());
}

Routine AdaptivePanelByInspector::ApplyLayoutNextFrame() {
  co_await NextFrame{};
  ApplyLayout();
  layoutApplied = true;
}

// Dereferences rect without a test, so a caller must check it first, as ApplyLayout and ResetPanel
// do.
bool AdaptivePanelByInspector::HasCoincidingVerticalAnchors() const {
  return Mathf::Approximately(rect->anchorMin.y, rect->anchorMax.y);
}

void AdaptivePanelByInspector::ApplyLayout() {
  if (!isAdaptiveBottomBanner) {
    ResetPanel();
    return;
  }
  if (!rect) return;  // warned at creation
  if (HasCoincidingVerticalAnchors()) {
    rect->anchoredPosition.y = (topValue + bottomValue) / 2;
    // For topValue 300 and bottomValue 100 the centre is 200 and the height 200; fabs gives the
    // same height if the two are swapped.
    rect->sizeDelta.y = std::fabs(topValue - bottomValue);
  } else {
    rect->set_offsetMin({rect->offsetMin().x, bottomValue});
    // Offsets grow upwards, so topValue is negated to bring the top edge down: 50 becomes -50.
    rect->set_offsetMax({rect->offsetMax().x, -topValue});
  }
}

void AdaptivePanelByInspector::ResetPanel() {
  if (!rect) return;
  // Clears x as well, which ApplyLayout leaves alone.
  rect->anchoredPosition = Vec2::zero();
  if (HasCoincidingVerticalAnchors()) {
    rect->sizeDelta.y = 0;
  } else {
    rect->set_offsetMin({rect->offsetMin().x, 0});
    rect->set_offsetMax({rect->offsetMax().x, 0});
  }
}

DZ_REGISTER_COMPONENT(AdaptivePanelByInspector);

}  // namespace dz
