// The input of a script in the window: the player's devices and the script's, as one source.
#include "app/script_window_input.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace dz {
namespace {

void Key(desktop::DesktopInputSource& input, SDL_Scancode key, bool isDown) {
  SDL_Event event{};
  event.type = isDown ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.state = isDown ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.scancode = key;
  input.Handle(event);
}

TEST(ScriptWindowInputTest, TheScriptsInputIsAddedToThePlayers) {
  ScriptWindowInput input;
  InputState state;

  // The stick axes add up and stay in -1..1; the others add up as they are.
  const struct {
    const char* axis;
    float script;
    SDL_Scancode key;  // held by the player, pushing the axis to +1
    float sum;
  } axes[] = {
      {"Horizontal", 0.5f, SDL_SCANCODE_D, 1},
      {"Horizontal", -0.25f, SDL_SCANCODE_D, 0.75f},
      {"Vertical", -1, SDL_SCANCODE_UNKNOWN, -1},
      {"Mouse X", 0.5f, SDL_SCANCODE_UNKNOWN, 0.5f},
  };
  for (const auto& a : axes) {
    SCOPED_TRACE(a.axis);
    input.script().SetAxis(a.axis, a.script);
    if (a.key != SDL_SCANCODE_UNKNOWN) Key(input.window(), a.key, true);
    input.Sample(state);
    EXPECT_FLOAT_EQ(state.axes[a.axis], a.sum);
    if (a.key != SDL_SCANCODE_UNKNOWN) Key(input.window(), a.key, false);
    input.script().SetAxis(a.axis, 0);
  }

  // Either one holding a button holds it.
  input.script().PressButton("Sprint");
  Key(input.window(), SDL_SCANCODE_SPACE, true);
  input.Sample(state);
  EXPECT_TRUE(state.heldButtons.contains("Sprint"));
  EXPECT_TRUE(state.heldButtons.contains("Jump"));

  // Both fingers are down, the script's under an id of its own; its tap lifts on the next.
  SDL_Event finger{};
  finger.type = SDL_FINGERDOWN;
  finger.tfinger.x = 0.25f;
  finger.tfinger.y = 0.5f;
  input.window().Handle(finger);
  input.script().Tap({100, 200});
  input.Sample(state);
  ASSERT_EQ(state.touches.size(), 2u);
  EXPECT_EQ(state.touches[0].fingerId, 0);
  EXPECT_EQ(state.touches[1].fingerId, ScriptWindowInput::kScriptFingerIds);
  EXPECT_EQ(state.touches[1].position, (Vec2{100, 200}));
  input.Sample(state);
  ASSERT_EQ(state.touches.size(), 1u);
  EXPECT_EQ(state.touches[0].fingerId, 0);
}

}  // namespace
}  // namespace dz
