/*
 * Drives one panel property (opacity, scale or anchored position) from a progress value stepped by
 * unscaled frame time. Awake has to come before the first OnEnable, because slides are placed
 * relative to the startPos it records. At most one routine runs at a time, as both entry points
 * stop the others first.
 */
#include "flow/ui_transition.h"

#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"

namespace dz {

void UITransition::Awake() {
  if (!canvasGroup) {
    CanvasGroup* group = GetComponent<CanvasGroup>();
    canvasGroup = group ? group : &gameObject().AddComponent<CanvasGroup>();
  }
  if (!rect) rect = GetComponent<RectTransform>();
  if (RectTransform* r = rect.get()) startPos = r->anchoredPosition;
  if (Button* button = hideButton.get()) {
    Ref<UITransition> self(this);
    button->onClick.Add([self] {
      if (UITransition* transition = self.get()) transition->Hide();
    });
  }
}

void UITransition::OnEnable() {
  // Two routines left running would write the same property in turn, and an unfinished PlayOut
  // would still deactivate the panel.
  StopAllRoutines();
  StartRoutine(PlayIn());
}

void UITransition::Hide() {
  StopAllRoutines();
  StartRoutine(PlayOut());
}

Routine UITransition::PlayIn() {
  float t = 0;
  SetupStartState(true);
  while (t < duration) {
    t += Time::unscaledDeltaTime();
    ApplyTransition(t / duration);
    co_await NextFrame{};
  }
  // With duration 0 the loop is skipped, which also avoids dividing by zero, and this call alone
  // shows the panel.
  ApplyTransition(1);
}

Routine UITransition::PlayOut() {
  float t = 0;
  while (t < duration) {
    t += Time::unscaledDeltaTime();
    ApplyTransition(1 - t / duration);
    co_await NextFrame{};
  }
  gameObject().SetActive(false);
}

void UITransition::SetupStartState(bool isIn) {
  switch (transitionType) {
    case TransitionType::Fade:
      if (CanvasGroup* group = canvasGroup.get()) group->alpha = isIn ? 0.0f : 1.0f;
      break;
    case TransitionType::Scale:
      transform().set_localScale(isIn ? Vec3::zero() : Vec3::one());
      break;
    case TransitionType::SlideFromBottom:
    case TransitionType::SlideFromTop:
      if (RectTransform* r = rect.get()) {
        const float away =
            transitionType == TransitionType::SlideFromBottom ? -kSlideDistance : kSlideDistance;
        r->anchoredPosition = isIn ? startPos + Vec2{0, away} : startPos;
      }
      break;
  }
}

void UITransition::ApplyTransition(float p) {
  const float c = Mathf::Clamp01(p);
  switch (transitionType) {
    case TransitionType::Fade:
      if (CanvasGroup* group = canvasGroup.get()) group->alpha = p;  // the group clamps it
      break;
    case TransitionType::Scale: {
      // Slow at both ends: progress 0.25 gives a scale of about 0.16.
      const float s = Mathf::SmoothStep(0, 1, c);
      transform().set_localScale({s, s, s});
      break;
    }
    case TransitionType::SlideFromBottom:
    case TransitionType::SlideFromTop:
      // Each step starts from the current position, so steps compound: 600 units away with
      // progress 1/3, 2/3 and 1, the distance left is 400, about 133, then 0.
      if (RectTransform* r = rect.get())
        r->anchoredPosition = Lerp(r->anchoredPosition, startPos, c);
      break;
  }
}

DZ_REGISTER_COMPONENT(UITransition);

}  // namespace dz
