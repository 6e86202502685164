// Game controllers: their events as the window's input source reads them, the devices plugged
// in and out while the game runs (a virtual controller, as SDL offers one), and the mapping
// file a player names.
#include "platform/desktop/game_controller.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/desktop/desktop_input.h"
#include "platform/input/input.h"
#include "support/temp_folder.h"

namespace dz::desktop {
namespace {

constexpr double kFrame = 1.0 / 60;
// The largest Sint16. Negating it gives -32767, which still fits, so a full push either way has
// the same size.
constexpr Sint16 kFull = 32767;
// The instance id carried by the hand-made events. The GamepadInputTest cases open no device, so
// any number would do as long as a second pad's differs, such as kPad + 1.
constexpr SDL_JoystickID kPad = 7;
constexpr const char* kGuid = "03000000aaaa0000bbbb000000000000";  // a pad SDL does not know

// The value is narrowed to Sint16, so callers must stay within -32768..32767.
SDL_Event Axis(SDL_GameControllerAxis axis, int value, SDL_JoystickID pad = kPad) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.which = pad;
  e.caxis.axis = static_cast<Uint8>(axis);
  e.caxis.value = static_cast<Sint16>(value);
  return e;
}

// SDL describes a press twice, in the event's type and in its state field; both are set so that
// they agree.
SDL_Event PadButton(SDL_GameControllerButton button, bool isDown, SDL_JoystickID pad = kPad) {
  SDL_Event e{};
  e.type = isDown ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  e.cbutton.which = pad;
  e.cbutton.button = static_cast<Uint8>(button);
  e.cbutton.state = isDown ? SDL_PRESSED : SDL_RELEASED;
  return e;
}

// For a removal, cdevice.which is the instance id, the same number the axis and button events
// carry. In SDL's "added" event that field is a device index instead.
SDL_Event Removed(SDL_JoystickID pad) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERDEVICEREMOVED;
  e.cdevice.which = pad;
  return e;
}

// Hands events straight to the input source, bypassing SDL's queue. The tests then step the engine
// before reading Input, since that is where fed events become the frame's state.
class GamepadInputTest : public ::testing::Test {
 protected:
  void Feed(const std::vector<SDL_Event>& events) {
    for (const SDL_Event& e : events) input.Handle(e);
  }
  // Names come out in the fixed order of the list, not the order of pressing, so A with the left
  // shoulder reads "Sprint Jump". Nothing held gives an empty string.
  std::string Held() {
    std::string held;
    for (const char* name : {"Sprint", "Jump", "AttackBat"}) {
      if (Input::GetButton(name)) held += held.empty() ? name : std::string(" ") + name;
    }
    return held;
  }

  Engine engine;
  // Bound to a source made inside engine's service, so engine must stay declared above it: members
  // are initialised in declaration order.
  DesktopInputSource& input = engine.Service<InputService>().EmplaceSource<DesktopInputSource>();
};

TEST_F(GamepadInputTest, SticksMoveAndLookPastTheirDeadZone) {
  // Looking is a rate, so full tilt for one frame gives a sixtieth of the units per second.
  const float look = GamepadInput::kLookUnitsPerSecond * static_cast<float>(kFrame);
  // The 0.6 row pins the rescaling: with a dead zone of 0.2, (0.6 - 0.2) / (1 - 0.2) = 0.5.
  // Without it the axis would jump from 0 to the raw tilt at the edge. SDL's Y axes are negative
  // when pushed away, hence the flipped signs.
  const struct {
    SDL_GameControllerAxis axis;
    float tilt;  // of full
    float horizontal, vertical, mouseX, mouseY;
  } cases[] = {
      {SDL_CONTROLLER_AXIS_LEFTX, 1, 1, 0, 0, 0},
      {SDL_CONTROLLER_AXIS_LEFTX, -1, -1, 0, 0, 0},
      {SDL_CONTROLLER_AXIS_LEFTY, -1, 0, 1, 0, 0},  // pushed away: forward
      {SDL_CONTROLLER_AXIS_LEFTY, 1, 0, -1, 0, 0},
      {SDL_CONTROLLER_AXIS_LEFTX, 0.15f, 0, 0, 0, 0},  // a resting stick's drift
      {SDL_CONTROLLER_AXIS_LEFTX, 0.6f, 0.5f, 0, 0, 0},  // the travel past the dead zone
      {SDL_CONTROLLER_AXIS_RIGHTX, 1, 0, 0, look, 0},
      {SDL_CONTROLLER_AXIS_RIGHTY, -1, 0, 0, 0, look},  // pushed away: look up
      {SDL_CONTROLLER_AXIS_RIGHTY, 0.1f, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "axis " << c.axis << " at " << c.tilt);
    // Truncation loses less than one step in 32767 (0.6 becomes 19660), well inside the 1e-3
    // tolerance.
    input.Handle(Axis(c.axis, static_cast<int>(c.tilt * kFull)));
    engine.Step(kFrame);
    EXPECT_NEAR(Input::GetAxisRaw("Horizontal"), c.horizontal, 1e-3f);
    EXPECT_NEAR(Input::GetAxisRaw("Vertical"), c.vertical, 1e-3f);
    EXPECT_NEAR(Input::GetAxisRaw("Mouse X"), c.mouseX, 1e-3f);
    EXPECT_NEAR(Input::GetAxisRaw("Mouse Y"), c.mouseY, 1e-3f);
    // A stick keeps its last reported position until another event, so it is centred here or it
    // would leak into the next case.
    input.Handle(Axis(c.axis, 0));
    engine.Step(kFrame);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0);
    EXPECT_EQ(Input::GetAxisRaw("Mouse Y"), 0);
  }
}

TEST_F(GamepadInputTest, TheStickAddsToTheKeysAndTwoControllersShareTheAxes) {
  SDL_Event w{};
  w.type = SDL_KEYDOWN;
  w.key.keysym.scancode = SDL_SCANCODE_D;
  // Key and stick both push right; a plain sum would be 2.
  Feed({w, Axis(SDL_CONTROLLER_AXIS_LEFTX, kFull)});
  engine.Step(kFrame);
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1);  // kept in -1..1
  w.type = SDL_KEYUP;
  // Only the key is let go. The first pad is still at full right, so the second pad's full left
  // cancels it: 1 - 1 = 0.
  Feed({w, Axis(SDL_CONTROLLER_AXIS_LEFTX, -kFull, kPad + 1)});
  engine.Step(kFrame);
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0);  // one pushed right, one left
  // Unplugging must drop the second pad's share alone; the first pad's tilt returns without a new
  // event from it.
  input.Handle(Removed(kPad + 1));
  engine.Step(kFrame);
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1);
}

TEST_F(GamepadInputTest, ButtonsHoldWhatTheGameReads) {
  const struct {
    std::vector<SDL_GameControllerButton> buttons;
    std::string held;
  } cases[] = {
      {{SDL_CONTROLLER_BUTTON_A}, "Jump"},
      {{SDL_CONTROLLER_BUTTON_X}, "AttackBat"},
      {{SDL_CONTROLLER_BUTTON_LEFTSHOULDER}, "Sprint"},
      {{SDL_CONTROLLER_BUTTON_LEFTSTICK}, "Sprint"},
      {{SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_LEFTSHOULDER}, "Sprint Jump"},
      // The game handles these itself (interact, pause, back, the menu's focus).
      {{SDL_CONTROLLER_BUTTON_Y, SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_START,
        SDL_CONTROLLER_BUTTON_DPAD_UP},
       ""},
  };
  // Each case releases its own buttons and checks that nothing stays held, so the cases do not
  // depend on their order.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.held);
    for (SDL_GameControllerButton b : c.buttons) input.Handle(PadButton(b, true));
    engine.Step(kFrame);
    EXPECT_EQ(Held(), c.held);
    for (SDL_GameControllerButton b : c.buttons) input.Handle(PadButton(b, false));
    engine.Step(kFrame);
    EXPECT_EQ(Held(), "");
  }
  // The trigger is an axis that has to act as a button: fully pulled it holds the bat, and eased
  // to a quarter (8191) it lets go.
  input.Handle(Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, kFull));
  engine.Step(kFrame);
  EXPECT_EQ(Held(), "AttackBat");
  input.Handle(Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, kFull / 4));
  engine.Step(kFrame);
  EXPECT_EQ(Held(), "");
}

TEST_F(GamepadInputTest, AQuickPressIsSeenOnceAndUnpluggingOrLosingFocusLetsGo) {
  // Both events arrive before a single step, so the final state alone would hide the press. It
  // must show as down in one frame and as up in the next.
  Feed({PadButton(SDL_CONTROLLER_BUTTON_A, true), PadButton(SDL_CONTROLLER_BUTTON_A, false)});
  engine.Step(kFrame);
  EXPECT_TRUE(Input::GetButtonDown("Jump"));
  engine.Step(kFrame);
  EXPECT_TRUE(Input::GetButtonUp("Jump"));

  Feed({PadButton(SDL_CONTROLLER_BUTTON_X, true), Axis(SDL_CONTROLLER_AXIS_LEFTY, -kFull)});
  engine.Step(kFrame);
  EXPECT_EQ(Held(), "AttackBat");
  // No button-up or centring event follows an unplugging, so the source itself has to forget what
  // this pad held.
  input.Handle(Removed(kPad));
  engine.Step(kFrame);
  EXPECT_EQ(Held(), "");
  EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0);

  // The same id is used again after its removal and must be read afresh.
  Feed({PadButton(SDL_CONTROLLER_BUTTON_X, true), Axis(SDL_CONTROLLER_AXIS_LEFTY, -kFull)});
  engine.Step(kFrame);
  input.ReleaseAll();
  engine.Step(kFrame);
  EXPECT_EQ(Held(), "");
  EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0);
}

// Sets an environment variable for the test's length.
class ScopedEnvironment {
 public:
  // Only the pointer to the name is kept, so the name must outlive this object; the old value is
  // copied, because setenv may invalidate what getenv returned.
  ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
    if (const char* before = getenv(name)) before_ = before;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnvironment() {
    if (before_) {
      setenv(name_, before_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  // Empty when the variable was not set at all, which differs from being set to an empty string:
  // the first is unset again, the second restored.
  std::optional<std::string> before_;
};

// The player's own mappings, in a file SDL_GAMECONTROLLERCONFIG_FILE names or in
// SDL_GAMECONTROLLERCONFIG itself, are known once the controllers start.
TEST(GameControllersTest, ThePlayersOwnMappingsAreUsed) {
  test::TempFolder folder;
  const std::filesystem::path file = folder.Path() / "gamecontrollerdb.txt";
  // A line in SDL's mapping format: GUID, name, bindings, then the platform it applies to.
  auto mappingNamed = [](const char* name) {
    return std::string(kGuid) + "," + name +
           ",a:b0,b:b1,x:b2,y:b3,leftx:a0,lefty:a1,platform:Linux,";
  };
  // The temporary stream closes at the end of the statement, so the file is complete before
  // anything reads it. Its leading # line must be skipped.
  std::ofstream(file) << "# a player's own pad\n" << mappingNamed("Home-made Pad") << "\n";
  const struct {
    const char* variable;
    std::string value;
    const char* name;
  } cases[] = {{"SDL_GAMECONTROLLERCONFIG_FILE", file.string(), "Home-made Pad"},
               {"SDL_GAMECONTROLLERCONFIG", mappingNamed("Typed-in Pad"), "Typed-in Pad"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.variable);
    // Must come before the controllers, which pick the mappings up as they start.
    ScopedEnvironment variable(c.variable, c.value);
    const GameControllers controllers;
    // SDL allocates this string, and the caller frees it with SDL_free.
    char* mapping = SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString(kGuid));
    ASSERT_NE(mapping, nullptr);
    EXPECT_NE(std::string(mapping).find(c.name), std::string::npos) << mapping;
    SDL_free(mapping);
    EXPECT_TRUE(AddMappingsFromConfigFile());
  }
  // A file that is not there is logged; the controllers work with SDL's own mappings.
  ScopedEnvironment variable("SDL_GAMECONTROLLERCONFIG_FILE", (folder.Path() / "none").string());
  EXPECT_FALSE(AddMappingsFromConfigFile());
  const GameControllers controllers;
  EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER), SDL_INIT_GAMECONTROLLER);
}

// A controller plugged in while the game runs: SDL's virtual controller stands in for one.
TEST(GameControllersTest, AControllerPluggedInWhileTheGameRunsPlaysAndUnpluggingLetsGo) {
  Engine engine;
  DesktopInputSource& input = engine.Service<InputService>().EmplaceSource<DesktopInputSource>();
  GameControllers controllers;
  // Every event goes to both: controllers opens and closes devices, and SDL reports axes and
  // buttons only for opened ones, which input then reads.
  auto pump = [&] {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      controllers.Handle(e);
      input.Handle(e);
    }
  };
  // Drains the events for pads already attached to the machine, so the counts below are compared
  // with before rather than with zero.
  pump();
  const int before = controllers.openCount();

  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "Test Pad";
  // Returns a device index, not an instance id, or a negative number on failure.
  const int device = SDL_JoystickAttachVirtualEx(&desc);
  ASSERT_GE(device, 0) << SDL_GetError();
  ASSERT_TRUE(SDL_IsGameController(device));
  pump();
  EXPECT_EQ(controllers.openCount(), before + 1);

  // SDL counts opens of the same device, so closing this handle later leaves the one held by
  // controllers open.
  SDL_Joystick* stick = SDL_JoystickOpen(device);  // the test's hand on it
  ASSERT_NE(stick, nullptr);
  // Virtual values become events only when SDL next updates its joysticks, which polling in pump
  // does.
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, kFull);
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
  pump();
  engine.Step(kFrame);
  EXPECT_NEAR(Input::GetAxisRaw("Horizontal"), 1, 1e-3f);
  EXPECT_TRUE(Input::GetButton("Jump"));

  SDL_JoystickClose(stick);
  ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0) << SDL_GetError();
  pump();
  engine.Step(kFrame);
  EXPECT_EQ(controllers.openCount(), before);
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0);
  EXPECT_FALSE(Input::GetButton("Jump"));
}

}  // namespace
}  // namespace dz::desktop
