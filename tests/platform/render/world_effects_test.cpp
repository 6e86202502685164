// The world's effects as the game drives them: by showing and hiding objects, writing a
// label's text and setting an animator's parameter.
#include <gtest/gtest.h>

#include "platform/animation/animator.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/render/burst_effect.h"
#include "platform/render/countdown_ring.h"
#include "platform/render/door_swing.h"
#include "platform/render/hit_stars.h"
#include "platform/render/rising_label.h"
#include "platform/render/renderer.h"
#include "platform/ui/world_text.h"

namespace dz {
namespace {

constexpr double kFrame = 1.0 / 60;

class WorldEffectsTest : public ::testing::Test {
 protected:
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Step(kFrame);
  }
  int ShownChildren(const GameObject& go) const {
    int n = 0;
    for (int i = 0; i < go.transform().childCount(); ++i) {
      n += go.transform().GetChild(i)->gameObject().activeSelf() ? 1 : 0;
    }
    return n;
  }
  Engine engine;
};

TEST_F(WorldEffectsTest, ABurstPlaysEachTimeItsObjectIsShownAndThenHidesItsParticles) {
  GameObject& coins = engine.CreateObject("CollectParticle");
  BurstEffect& burst = coins.AddComponent<BurstEffect>();
  burst.count = 8;
  burst.lifetime = 0.5f;
  Frames(2);
  ASSERT_EQ(burst.particleCount(), 8);
  EXPECT_EQ(ShownChildren(coins), 8);
  // Thrown upward and outward from the object.
  const Vec3 early = coins.transform().GetChild(0)->localPosition();
  EXPECT_GT(early.y, 0);
  Frames(40);
  EXPECT_FALSE(burst.isPlaying());
  EXPECT_EQ(ShownChildren(coins), 0);

  // Shown again by the game (after it hid it): a fresh burst from the start.
  coins.SetActive(false);
  coins.SetActive(true);
  Frames(1);
  EXPECT_TRUE(burst.isPlaying());
  EXPECT_EQ(ShownChildren(coins), 8);
  EXPECT_EQ(burst.particleCount(), 8);  // the same particles, none made anew
}

TEST_F(WorldEffectsTest, ABombsExplosionWaitsForItsReveal) {
  GameObject& bomb = engine.CreateObject("Bomb");
  bomb.SetActive(false);
  BurstEffect& explosion = engine.CreateObject("Explosion", &bomb.transform()).AddComponent<BurstEffect>();
  explosion.skipFirstShow = true;
  bomb.SetActive(true);  // hidden under its chip: shown for a moment, then put away
  Frames(1);
  EXPECT_FALSE(explosion.isPlaying());
  EXPECT_EQ(explosion.particleCount(), 0);
  bomb.SetActive(false);
  bomb.SetActive(true);  // revealed
  Frames(1);
  EXPECT_TRUE(explosion.isPlaying());
  EXPECT_EQ(explosion.particleCount(), explosion.count);
}

TEST_F(WorldEffectsTest, TableConfettiBurstsEachTimeTheWinScreenComesUp) {
  GameObject& winScreen = engine.CreateObject("WinScreen");
  winScreen.SetActive(false);
  GameObject& overTable = engine.CreateObject("TableConfetti");
  overTable.SetActive(false);  // as a scene builds it: the fields first, then the wake
  BurstEffect& confetti = overTable.AddComponent<BurstEffect>();
  confetti.playWhenShown = Ref<GameObject>(&winScreen);
  confetti.lifetime = 0.5f;
  overTable.SetActive(true);
  Frames(2);
  EXPECT_FALSE(confetti.isPlaying());  // shown itself, it waits for its cue
  for (int game = 0; game < 2; ++game) {
    winScreen.SetActive(true);
    Frames(1);
    EXPECT_TRUE(confetti.isPlaying());
    Frames(40);
    EXPECT_FALSE(confetti.isPlaying());  // once per showing, however long it stays up
    winScreen.SetActive(false);
    Frames(1);
  }
}

TEST_F(WorldEffectsTest, TheRisingAmountIsTheMoneyLabelsLastLineAndFadesAway) {
  GameObject& money = engine.CreateObject("MoneyText");
  WorldText& source = money.AddComponent<WorldText>();
  source.text = "<color=white>Collect</color>\n<color=green>$120</color>";
  GameObject& amount = engine.CreateObject("Amount");
  amount.SetActive(false);
  WorldText& label = amount.AddComponent<WorldText>();
  RisingLabel& rising = amount.AddComponent<RisingLabel>();
  rising.source = Ref<WorldText>(&source);
  rising.lifetime = 1;
  amount.SetActive(true);
  EXPECT_EQ(label.text, "+$120");
  Frames(30);
  EXPECT_GT(label.offset.y, 0.5f * rising.rise);
  Frames(40);
  EXPECT_NEAR(label.offset.y, rising.rise, 1e-4f);
  EXPECT_EQ(label.color.a, 0);

  source.text = "";  // nothing to say: no bare "+"
  amount.SetActive(false);
  amount.SetActive(true);
  EXPECT_EQ(label.text, "");
}

TEST_F(WorldEffectsTest, DoorLeavesSwingShutWithTheLockAndOpenAfterIt) {
  GameObject& door = engine.CreateObject("Door");  // the game's: shown while locked
  door.SetActive(false);
  GameObject& hinge = engine.CreateObject("Hinge");
  DoorSwing& swing = hinge.AddComponent<DoorSwing>();
  swing.door = Ref<GameObject>(&door);
  swing.openDegrees = 100;
  Frames(1);
  EXPECT_EQ(swing.angle(), 100);  // open from the start, without a swing
  door.SetActive(true);
  Frames(10);
  EXPECT_GT(swing.angle(), 0);
  EXPECT_LT(swing.angle(), 100);
  Frames(60);
  EXPECT_EQ(swing.angle(), 0);
  door.SetActive(false);
  Frames(60);
  EXPECT_EQ(swing.angle(), 100);
}

TEST_F(WorldEffectsTest, TheRingLightsTheShareOfTheLockStillToRun) {
  GameObject& labelObject = engine.CreateObject("DoorCountdown");
  WorldText& countdown = labelObject.AddComponent<WorldText>();
  GameObject& ringObject = engine.CreateObject("CountdownRing");
  CountdownRing& ring = ringObject.AddComponent<CountdownRing>();
  ring.segments = 20;
  ring.source = Ref<WorldText>(&countdown);
  struct Case {
    const char* text;
    int lit;
  };
  const Case cases[] = {{"60 S", 20}, {"45 S", 15}, {"30 S", 10}, {"1 S", 1}, {"0 S", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    countdown.text = c.text;
    Frames(1);
    EXPECT_EQ(ring.litSegments(), c.lit);
  }
  // A longer lock next time: the ring counts from its own start.
  ringObject.SetActive(false);
  ringObject.SetActive(true);
  countdown.text = "120 S";
  Frames(1);
  EXPECT_EQ(ring.litSegments(), 20);
  countdown.text = "60 S";
  Frames(1);
  EXPECT_EQ(ring.litSegments(), 10);
}

TEST_F(WorldEffectsTest, StarsCircleOverACharacterWhileItIsHit) {
  GameObject& rival = engine.CreateObject("Rival");
  rival.transform().set_position({3, 0, 4});
  Animator& animator = rival.AddComponent<Animator>();
  animator.DeclareBool("IsHit");
  GameObject& bystander = engine.CreateObject("DeduzIzo");
  bystander.AddComponent<Animator>();  // without the parameter: never starred
  HitStars& stars = engine.CreateObject("HitEffects").AddComponent<HitStars>();
  Frames(2);
  EXPECT_EQ(stars.shownCount(), 0);
  animator.SetBool("IsHit", true);
  Frames(2);
  EXPECT_EQ(stars.shownCount(), 1);
  const GameObject* circle = engine.Find("HitEffects/Stars_0");
  ASSERT_NE(circle, nullptr);
  EXPECT_TRUE(circle->activeSelf());
  EXPECT_TRUE(Approximately(circle->transform().position(), Vec3{3, stars.height, 4}, 1e-4f));
  animator.SetBool("IsHit", false);
  Frames(1);
  EXPECT_EQ(stars.shownCount(), 0);
  EXPECT_FALSE(circle->activeSelf());
}

}  // namespace
}  // namespace dz
