// UITransition: the appear / disappear animation any panel can carry. Enabling the panel
// plays it in; Hide() plays it out and then hides the panel. Both run on real time, so
// panels animate while the game is paused by its time scale.
#pragma once

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/content/json_enum.h"
#include "platform/foundation/math.h"
#include "platform/core/routines.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"

namespace dz {

enum class TransitionType { Fade, Scale, SlideFromBottom, SlideFromTop };

DZ_JSON_ENUM(TransitionType, {{TransitionType::Fade, "Fade"},
                              {TransitionType::Scale, "Scale"},
                              {TransitionType::SlideFromBottom, "SlideFromBottom"},
                              {TransitionType::SlideFromTop, "SlideFromTop"}})

class UITransition : public Component {
 public:
  static constexpr float kSlideDistance = 600;  // parent units below or above startPos

  TransitionType transitionType = TransitionType::Fade;
  float duration = 0.3f;         // real seconds [Limit: 0 shows and hides at once]
  Ref<CanvasGroup> canvasGroup;  // the panel's opacity group; added at creation when missing
  Ref<RectTransform> rect;       // the panel's rectangle; taken at creation when not set
  Vec2 startPos;                 // the anchored position at creation: where slides end
  // A button that calls Hide() (content cannot bind a click); may be left empty.
  Ref<Button> hideButton;

  // Takes the opacity group (adding one) and the rectangle, records startPos, wires hideButton.
  void Awake() override;
  // Stops a running transition and plays the panel in.
  void OnEnable() override;

  // Stops a running transition and plays the panel out; it is hidden at the end.
  void Hide();
  // From the start state: each frame adds the real frame time and applies t / duration;
  // ends on ApplyTransition(1).
  Routine PlayIn();
  // From where the panel is: applies 1 - t / duration each frame, then hides the panel.
  Routine PlayOut();

  // The state a transition in (isIn) or out starts from: hidden or shown.
  void SetupStartState(bool isIn);
  // p = 0 is hidden, 1 shown: opacity p; scale by the smooth step of p; a slide moves the
  // fraction p (clamped) of the way from where it is to startPos, so it eases out.
  void ApplyTransition(float p);

  static void Fields(FieldList<UITransition>& f) {
    f("transitionType", &UITransition::transitionType)("duration", &UITransition::duration)(
        "canvasGroup", &UITransition::canvasGroup)("rect", &UITransition::rect)(
        "hideButton", &UITransition::hideButton);
  }
};

}  // namespace dz
