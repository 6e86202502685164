// AdaptivePanelByInspector: moves or resizes a panel vertically, once, one frame after it is
// first enabled, to leave room for a bottom banner advert (or resets it when the panel is
// not marked for that). Values are in layout units of the panel's parent.
//
//   - anchors that coincide vertically (a fixed-height panel): the panel's centre goes to
//     (topValue + bottomValue) / 2 and its height becomes |topValue - bottomValue|;
//   - anchors that differ (a panel stretched to its parent): the bottom edge sits
//     bottomValue above the parent's bottom anchor and the top edge topValue below the top.
#pragma once

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/ref.h"
#include "platform/core/routines.h"
#include "platform/ui/rect_transform.h"

namespace dz {

class AdaptivePanelByInspector : public Component {
 public:
  bool isAdaptiveBottomBanner = false;
  float topValue = 0;
  float bottomValue = 0;

  void Awake() override;     // takes the panel's rectangle
  void OnEnable() override;  // until the layout is applied: ApplyLayoutNextFrame

  // Applies the layout now (or ResetPanel() without isAdaptiveBottomBanner). Does nothing
  // but warn when the object has no RectTransform.
  void ApplyLayout();
  // Waits one frame, applies the layout and marks it applied.
  Routine ApplyLayoutNextFrame();
  // Anchored position (0, 0); then with coinciding vertical anchors a height of 0,
  // otherwise bottom and top offsets of 0.
  void ResetPanel();

  bool IsLayoutApplied() const { return layoutApplied; }

  static void Fields(FieldList<AdaptivePanelByInspector>& f) {
    f("isAdaptiveBottomBanner", &AdaptivePanelByInspector::isAdaptiveBottomBanner)(
        "topValue", &AdaptivePanelByInspector::topValue)("bottomValue",
                                                         &AdaptivePanelByInspector::bottomValue);
  }

 private:
  bool HasCoincidingVerticalAnchors() const;

  Ref<RectTransform> rect;
  bool layoutApplied = false;
};

}  // namespace dz
