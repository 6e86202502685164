/*
 * Feeds hand-made SDL events to the desktop input source and reads the outcome through the Input
 * calls that game code uses. Events handled between two frames take effect at the next engine
 * step, so each check goes feed, step, read. The helpers take positions in game screen coordinates
 * and turn them into SDL's. The tests move from keys and wheel to the on-screen stick and buttons,
 * then to UI touches, and end with pixel mapping and loss of focus.
 */
#include "platform/desktop/desktop_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/touch_area.h"
#include "platform/ui/ui_test_scene.h"

namespace dz::desktop {
namespace {

constexpr double kFrame = 1.0 / 60;
constexpr int kHeight = 720;  // the test screen: 1280 x 720, window units = pixels

SDL_Event Key(SDL_Scancode key, bool isDown) {
  SDL_Event e{};
  e.type = isDown ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.scancode = key;
  return e;
}

// Window coordinates have their origin at the top left; the game's screen at the bottom left.
SDL_Event MouseButton(int x, int screenY, bool isDown, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = isDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = button;
  e.button.x = x;
  // A game height of 200 becomes window y = 720 - 200 = 520.
  e.button.y = kHeight - screenY;
  return e;
}

SDL_Event MouseMotion(int x, int screenY) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = kHeight - screenY;
  return e;
}

// SDL reports touches as fractions of the window with y downwards. (200, 200) therefore becomes x
// = 0.156 and y = 1 - 0.278 = 0.722. Positions read back carry small rounding errors, so the
// finger checks use EXPECT_NEAR.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float screenY) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = finger;
  e.tfinger.x = x / 1280;
  e.tfinger.y = 1 - screenY / kHeight;
  return e;
}

SDL_Event Wheel(float notches, bool isFlipped = false) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  // Set in preciseY alone; the whole-number y field stays 0.
  e.wheel.preciseY = notches;
  e.wheel.direction = isFlipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
  return e;
}

// The window's source on an engine, read as game code reads it.
class DesktopInputTest : public ::testing::Test {
 protected:
  void Feed(const std::vector<SDL_Event>& events) {
    for (const SDL_Event& e : events) input.Handle(e);
  }
  void Step(double seconds = kFrame) { engine.Step(seconds); }
  // Lists the held buttons in the fixed order of the names below, separated by spaces, so a test
  // can compare the whole set at once. An empty string means none is held.
  std::string Held() {
    std::string held;
    for (const char* name : {"Sprint", "Jump", "AttackBat"}) {
      if (Input::GetButton(name)) held += held.empty() ? name : std::string(" ") + name;
    }
    return held;
  }

  // Member order matters here: the input reference is obtained from the engine, so the engine has
  // to be built first, and the screen guard is destroyed last, after the engine.
  test::ScreenSizeGuard screen;
  Engine engine;
  DesktopInputSource& input = engine.Service<InputService>().EmplaceSource<DesktopInputSource>();
};

TEST_F(DesktopInputTest, KeysDriveTheStickAxesAndTheButtons) {
  const struct {
    std::vector<SDL_Scancode> keys;
    float horizontal, vertical;
    std::string held;
  } cases[] = {
      {{SDL_SCANCODE_W}, 0, 1, ""},
      {{SDL_SCANCODE_S, SDL_SCANCODE_D}, 1, -1, ""},
      {{SDL_SCANCODE_A, SDL_SCANCODE_D}, 0, 0, ""},   // opposite keys cancel out
      {{SDL_SCANCODE_W, SDL_SCANCODE_UP}, 0, 1, ""},  // both forward keys: still 1
      {{SDL_SCANCODE_DOWN}, 0, -1, ""},
      {{SDL_SCANCODE_LEFT}, 0, 0, ""},  // arrows left and right turn instead
      {{SDL_SCANCODE_LSHIFT, SDL_SCANCODE_W}, 0, 1, "Sprint"},
      {{SDL_SCANCODE_RSHIFT, SDL_SCANCODE_SPACE, SDL_SCANCODE_F}, 0, 0, "Sprint Jump AttackBat"},
  };
  // Keys go down together, are read after one step, and are released before the next row, so that
  // no row inherits a held key.
  for (const auto& c : cases) {
    for (SDL_Scancode key : c.keys) input.Handle(Key(key, true));
    Step();
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), c.horizontal) << c.held;
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), c.vertical) << c.held;
    EXPECT_EQ(Held(), c.held);
    for (SDL_Scancode key : c.keys) input.Handle(Key(key, false));
    Step();
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0);
    EXPECT_EQ(Held(), "");
  }
}

TEST_F(DesktopInputTest, LookKeysTurnByRealTimeAndTheWheelZoomsForOneFrame) {
  Feed({Key(SDL_SCANCODE_RIGHT, true), Key(SDL_SCANCODE_PAGEUP, true)});
  Step(0.5);
  // Holding a look key for a 0.5 s frame turns by half the per-second rate. The 0.25 s frame
  // further down gives a quarter of it, with the opposite sign for the left key.
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse X"), DesktopInputSource::kLookKeysUnitsPerSecond / 2);
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse Y"), DesktopInputSource::kLookKeysUnitsPerSecond / 2);
  Feed({Key(SDL_SCANCODE_RIGHT, false), Key(SDL_SCANCODE_PAGEUP, false),
        Key(SDL_SCANCODE_LEFT, true)});
  Step(0.25);
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse X"), -DesktopInputSource::kLookKeysUnitsPerSecond / 4);
  EXPECT_EQ(Input::GetAxisRaw("Mouse Y"), 0);

  // Notches add up until a step uses them: 1 + 2 = 3 notches give 0.3 on the axis, or 0.1 each.
  // The following frame reads 0, so one turn of the wheel never zooms twice.
  Feed({Wheel(1), Wheel(2)});
  EXPECT_EQ(input.pendingWheelNotches(), 3);
  Step();
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse ScrollWheel"), 0.3f);
  EXPECT_EQ(input.pendingWheelNotches(), 0);
  Step();
  EXPECT_EQ(Input::GetAxisRaw("Mouse ScrollWheel"), 0);
  input.Handle(Wheel(1, /*isFlipped=*/true));  // "natural" scrolling reports the other way
  Step();
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse ScrollWheel"), -0.1f);
}

TEST_F(DesktopInputTest, APressShorterThanAFrameIsStillSeenForOneFrame) {
  // Down and up arrive before any step. The release is put off by a frame, so the game sees the
  // press in the first frame and the release in the second.
  Feed({Key(SDL_SCANCODE_SPACE, true), Key(SDL_SCANCODE_SPACE, false), MouseButton(50, 50, true),
        MouseButton(50, 50, false)});
  Step();
  EXPECT_TRUE(Input::GetButtonDown("Jump"));
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  Step();
  EXPECT_TRUE(Input::GetButtonUp("Jump"));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  // Held across frames, a key goes up in the frame after its release.
  input.Handle(Key(SDL_SCANCODE_SPACE, true));
  Step();
  Step();
  input.Handle(Key(SDL_SCANCODE_SPACE, false));
  Step();
  EXPECT_TRUE(Input::GetButtonUp("Jump"));
}

TEST_F(DesktopInputTest, APointerThatGoesDownOnTheStickDrivesItUntilLifted) {
  input.SetStickArea(Rect{100, 100, 200, 200});  // centre (200, 200), radius 100
  // 50 pixels right of the centre, over a radius of 100, gives 0.5.
  Feed({MouseButton(200, 200, true), MouseMotion(250, 200)});
  Step();
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 0.5f);
  EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0);
  // 300 pixels above the centre would be a length of 3; it is limited to 1 with its direction
  // kept.
  input.Handle(MouseMotion(200, 500));  // far off the area: still the stick, at length 1
  Step();
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0);
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), 1);
  EXPECT_EQ(input.stick(), (Vec2{0, 1}));
  input.Handle(MouseButton(200, 500, false));
  Step();
  EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0);

  // A drag that starts beside the stick leaves it alone; a finger on it drives it.
  Feed({MouseButton(600, 200, true), MouseMotion(650, 200)});
  Step();
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0);
  // The finger ends 50 pixels left of and below the centre, hence -0.5 on both axes. The length,
  // about 0.71, is under 1, so nothing is cut. The mouse is still down beside the stick and must
  // not disturb this.
  Feed({Finger(SDL_FINGERDOWN, 7, 200, 200), Finger(SDL_FINGERMOTION, 7, 150, 150)});
  Step();
  EXPECT_NEAR(Input::GetAxisRaw("Horizontal"), -0.5f, 1e-4);
  EXPECT_NEAR(Input::GetAxisRaw("Vertical"), -0.5f, 1e-4);
  // The finger is not lifted here: removing the area is enough to bring the axis back to 0.
  input.SetStickArea(std::nullopt);  // the HUD hid the stick: the finger lets go of it
  Step();
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0);
}

TEST_F(DesktopInputTest, APointerHeldOnAButtonAreaHoldsThatButton) {
  input.SetButtonArea("AttackBat", Rect{1000, 50, 200, 200});
  Feed({Finger(SDL_FINGERDOWN, 3, 1100, 150)});
  Step();
  EXPECT_EQ(Held(), "AttackBat");
  // What counts is where the finger went down, not where it is now; only lifting it releases the
  // button.
  input.Handle(Finger(SDL_FINGERMOTION, 3, 500, 500));  // sliding off keeps it held
  Step();
  EXPECT_EQ(Held(), "AttackBat");
  input.Handle(Finger(SDL_FINGERUP, 3, 500, 500));
  Step();
  EXPECT_EQ(Held(), "");
}

TEST_F(DesktopInputTest, MouseAndFingersReachTheLookPadAndTheButtonsAsOnAPhone) {
  GameObject& canvas = test::MakePixelCanvas(engine);
  TouchArea& pad =
      test::MakeBox(engine, canvas, "LookPad", 640, 0, 640, 720).AddComponent<TouchArea>();
  Button& button = test::MakeBox(engine, canvas, "Buy", 100, 500, 200, 100).AddComponent<Button>();
  int clicks = 0;
  button.onClick.Add([&] { ++clicks; });

  Feed({MouseButton(900, 300, true)});
  // The press needs a frame of its own, so that the pad has a starting point to measure the next
  // movement from.
  Step();
  EXPECT_TRUE(pad.IsPressed());
  input.Handle(MouseMotion(930, 290));
  Step();
  // The drag from (900, 300) to (930, 290) arrives as its pixel difference, 30 and -10.
  EXPECT_EQ(Input::GetAxisRaw("Mouse X"), 30);
  EXPECT_EQ(Input::GetAxisRaw("Mouse Y"), -10);
  input.Handle(MouseButton(930, 290, false));
  Step();
  EXPECT_FALSE(pad.IsPressed());

  Feed({Finger(SDL_FINGERDOWN, 11, 800, 300), Finger(SDL_FINGERMOTION, 11, 800, 300)});
  Step();
  input.Handle(Finger(SDL_FINGERMOTION, 11, 780, 340));
  Step();
  EXPECT_NEAR(Input::GetAxisRaw("Mouse X"), -20, 1e-3);
  EXPECT_NEAR(Input::GetAxisRaw("Mouse Y"), 40, 1e-3);
  input.Handle(Finger(SDL_FINGERUP, 11, 780, 340));
  Step();

  // A quick tap on the button, down and up within one frame, clicks it once.
  Feed({Finger(SDL_FINGERDOWN, 12, 200, 550), Finger(SDL_FINGERUP, 12, 200, 550)});
  // Two steps, because the tap is spread over two frames: down in the first, up in the second.
  Step();
  Step();
  EXPECT_EQ(clicks, 1);
  // SDL's mouse copies of touches are left out: the finger itself was the tap.
  SDL_Event copied = MouseButton(200, 550, true);
  copied.button.which = SDL_TOUCH_MOUSEID;
  input.Handle(copied);
  Step();
  EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(DesktopInputTest, DenseDisplaysAndLosingFocus) {
  // A window of 640 x 360 units drawn in 1280 x 720 pixels.
  input.SetMapping({640, 360, 1280, 720});
  SDL_Event down{};
  down.type = SDL_MOUSEBUTTONDOWN;
  down.button.button = SDL_BUTTON_RIGHT;
  down.button.x = 10;
  down.button.y = 20;
  Feed({down, Key(SDL_SCANCODE_W, true)});
  Step();
  EXPECT_EQ(Input::mousePosition(), (Vec2{20, 680}));
  EXPECT_TRUE(Input::GetMouseButton(1));
  input.Handle(Finger(SDL_FINGERDOWN, 1, 640, 360));
  Step();
  ASSERT_EQ(Input::touchCount(), 1);

  // Mouse buttons and keys are simply up in the next frame. The touch stays for that one frame as
  // Canceled, so that game code can tell it from a normal lift, and is gone in the frame after.
  input.ReleaseAll();  // the window lost focus
  Step();
  EXPECT_FALSE(Input::GetMouseButton(1));
  EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
  Step();
  EXPECT_EQ(Input::touchCount(), 0);
}

}  // namespace
}  // namespace dz::desktop
