#include "flow/first_run_hint.h"

#include <gtest/gtest.h>

#include <optional>

#include "flow/hud_test_scene.h"
#include "platform/storage/prefs.h"
#include "support/audio_recording.h"
#include "support/game_world.h"

namespace dz {
namespace {

// The controls hint shows on the first game for its seconds, and never again once shown.
TEST(FirstRunHintTest, TheHintShowsOnTheFirstGameOnlyAndForAFewSeconds) {
  AudioRecording audio;
  test::GameWorld world;
  std::optional<test::HudScene> scene;
  scene.emplace(world.engine());
  ASSERT_TRUE(scene->IsShown("ControlsHint"));
  EXPECT_EQ(Prefs::GetInt(FirstRunHint::kShownKey), 1);
  const float seconds = scene->Get<FirstRunHint>("ControlsHint").seconds;
  EXPECT_GE(seconds, 3);
  world.RunFor(seconds - 0.5);
  EXPECT_TRUE(scene->IsShown("ControlsHint"));
  world.RunFor(1);
  EXPECT_FALSE(scene->IsShown("ControlsHint"));

  ASSERT_TRUE(Prefs::Save());  // as quitting does
  scene.reset();
  world.Restart();  // the next game
  scene.emplace(world.engine());
  EXPECT_FALSE(scene->IsShown("ControlsHint"));
}

}  // namespace
}  // namespace dz
