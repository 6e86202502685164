/*
 * Shows and hides a panel through its UITransition and checks how far along it is partway and at
 * the end. MakePanel builds the panel inactive, a test activates it to play it in and calls Hide
 * to play it out, and Shown maps the four transition types to one scale from 0 to 1. The game's
 * time scale is 0 in the first test, so its progress comes from real time.
 */
#include "flow/ui_transition.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/ui/canvas.h"

namespace dz {
namespace {

class UiTransitionTest : public ::testing::Test {
 protected:
  // A panel on a canvas, hidden until the test shows it.
  UITransition& MakePanel(TransitionType type, float duration) {
    GameObject& canvas = engine.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    GameObject& panel = engine.CreateObject("Panel", &canvas.transform());
    // Inactive before the transition is added, so type and duration are set by the time it is
    // first shown and plays in.
    panel.SetActive(false);
    panel.AddComponent<RectTransform>().anchoredPosition = kHome;
    UITransition& transition = panel.AddComponent<UITransition>();
    transition.transitionType = type;
    transition.duration = duration;
    return transition;
  }
  // Where the panel is between hidden (0) and shown (1).
  static float Shown(const UITransition& t) {
    switch (t.transitionType) {
      case TransitionType::Fade:
        return t.canvasGroup->alpha;
      case TransitionType::Scale:
        return t.transform().localScale().x;
      default:
        // A slide counts its distance from home: a quarter of kSlideDistance away, above or below,
        // gives 0.75.
        return 1 - std::abs(t.rect->anchoredPosition.y - kHome.y) / UITransition::kSlideDistance;
    }
  }

  // Away from zero, so a panel put back at the origin instead of its own place fails.
  static constexpr Vec2 kHome{40, -25};
  Engine engine;
};

TEST_F(UiTransitionTest, PanelsPlayInAndOutOnRealTimeWhileTheGameIsStopped) {
  for (TransitionType type : {TransitionType::Fade, TransitionType::Scale,
                              TransitionType::SlideFromBottom, TransitionType::SlideFromTop}) {
    SCOPED_TRACE(static_cast<int>(type));
    UITransition& t = MakePanel(type, 0.3f);
    Time::set_timeScale(0);
    engine.Step(1.0 / 60);
    t.gameObject().SetActive(true);
    ASSERT_TRUE(t.canvasGroup);  // made at creation for a panel without one
    EXPECT_LT(Shown(t), 0.1f);
    if (type == TransitionType::SlideFromBottom) {
      EXPECT_LT(t.rect->anchoredPosition.y, kHome.y);
    } else if (type == TransitionType::SlideFromTop) {
      EXPECT_GT(t.rect->anchoredPosition.y, kHome.y);
    }
    engine.RunFor(0.1);
    EXPECT_GT(Shown(t), 0.1f);
    EXPECT_LT(Shown(t), 0.99f);
    // 0.1 s and 0.25 s make 0.35 s, past the 0.3 s duration, so the panel must have arrived
    // exactly.
    engine.RunFor(0.25);
    EXPECT_FLOAT_EQ(Shown(t), 1);
    EXPECT_EQ(t.rect->anchoredPosition, kHome);

    t.Hide();
    engine.RunFor(0.1);
    ASSERT_TRUE(t.gameObject().activeSelf());
    if (type == TransitionType::Fade || type == TransitionType::Scale) {
      EXPECT_GT(Shown(t), 0.01f);
      EXPECT_LT(Shown(t), 0.9f);
    } else {
      EXPECT_EQ(t.rect->anchoredPosition, kHome);  // a slide out stays put until hidden
    }
    engine.RunFor(0.25);
    EXPECT_FALSE(t.gameObject().activeSelf());
    Destroy(t.transform().parent()->gameObject());
    engine.Step(1.0 / 60);
  }
}

TEST_F(UiTransitionTest, ZeroDurationShowsAtOnceAndHidesByTheNextFrame) {
  for (TransitionType type : {TransitionType::Fade, TransitionType::Scale}) {
    SCOPED_TRACE(static_cast<int>(type));
    UITransition& t = MakePanel(type, 0);
    t.gameObject().SetActive(true);
    EXPECT_EQ(Shown(t), 1);
    t.Hide();
    engine.Step(1.0 / 60);
    EXPECT_FALSE(t.gameObject().activeSelf());
    // Shown again, it plays in from its hidden state once more.
    t.gameObject().SetActive(true);
    EXPECT_EQ(Shown(t), 1);
  }
}

}  // namespace
}  // namespace dz
