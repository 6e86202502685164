/*
 * Feeds a scripted input source into a real engine and checks what game code reads through the
 * static Input calls. The script queues presses, axis values and fingers; the next engine step
 * turns them into that frame's state, which a probe component records in its Update and the tests
 * also read directly afterwards. The later fixture adds a canvas with a touch pad, whose drags are
 * read back as the "Mouse X" and "Mouse Y" axes and compete with a button for the same finger.
 */
#include "platform/input/input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/foundation/log.h"
#include "platform/ui/button.h"
#include "platform/ui/touch_area.h"
#include "platform/ui/ui_test_scene.h"

namespace dz {
namespace {

constexpr double kFrame = 1.0 / 60;

// Records what game code sees in its Update, frame by frame.
struct InputProbe : Component {
  // One entry per Update, so an entry's index is the frame it was seen in.
  std::vector<std::string> seen;
  void Update() override {
    std::string s;
    if (Input::GetButtonDown("Jump")) s += "down ";
    if (Input::GetButton("Jump")) s += "held ";
    if (Input::GetButtonUp("Jump")) s += "up ";
    if (Input::GetMouseButtonDown(0)) s += "mdown ";
    if (Input::GetMouseButton(0)) s += "mheld ";
    if (Input::GetMouseButtonUp(0)) s += "mup ";
    // Every word added above ends in a space, and the last one is cut off here. A frame without
    // input still leaves "-", which keeps the list in step with the frames.
    seen.push_back(s.empty() ? "-" : s.substr(0, s.size() - 1));
  }
};

class InputTest : public ::testing::Test {
 protected:
  std::string Phases() {
    std::string s;
    for (int i = 0; i < Input::touchCount(); ++i) {
      const Touch t = Input::GetTouch(i);
      // Indexed by the phase's numeric value, so the order here must match the enumerators of
      // TouchPhase.
      static const char* kNames[] = {"Began", "Moved", "Stationary", "Ended", "Canceled"};
      s += (s.empty() ? "" : " ") + std::to_string(t.fingerId) + ":" +
           kNames[static_cast<int>(t.phase)];
    }
    return s;
  }
  void Step() { engine.Step(kFrame); }

  Engine engine;
  // Members are initialised in the order they are declared, so this and the probe must stay below
  // the engine they are created in.
  ScriptedInputSource& script = engine.Service<InputService>().EmplaceSource<ScriptedInputSource>();
  InputProbe& probe = engine.CreateObject("Probe").AddComponent<InputProbe>();
};

TEST_F(InputTest, ButtonsAreDownAndUpForExactlyOneFrame) {
  Step();
  script.PressButton("Jump");
  Step();
  Step();
  script.ReleaseButton("Jump");
  Step();
  Step();
  // Press and release come from one call but show in two steps: "down held" in the first, "up" in
  // the second.
  script.TapButton("Jump");  // held for one frame only
  Step();
  Step();
  script.PressMouseButton(0);
  Step();
  Step();
  script.ReleaseMouseButton(0);
  Step();
  EXPECT_EQ(probe.seen, (std::vector<std::string>{"-", "down held", "held", "up", "-", "down held",
                                                  "up", "mdown mheld", "mheld", "mup"}));
  EXPECT_FALSE(Input::GetButton("NoSuchButton"));
  EXPECT_FALSE(Input::GetMouseButton(7));
}

TEST_F(InputTest, AxesComeFromTheSourceAndMaySmooth) {
  script.SetAxis("Horizontal", 0.5f);
  script.SetAxis("Vertical", -1);
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0) << "seen from the next frame on";
  Step();
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.5f);
  EXPECT_EQ(Input::GetAxisRaw("Vertical"), -1);
  EXPECT_EQ(Input::GetAxis("Unknown"), 0);

  // A keyboard-like axis at 3 units/s: a third of the way per 1/9 s, snapping on reversal.
  engine.Service<InputService>().SetAxisSmoothing("Vertical", 3);
  // The axis stands at -1 and now heads for +1. It restarts from 0 on the reversal, so 3 x 1/9
  // brings it to 1/3; without the snap it would be at -2/3. The raw value jumps to 1 at once.
  script.SetAxis("Vertical", 1);
  engine.Step(1.0 / 9);
  EXPECT_NEAR(Input::GetAxis("Vertical"), 1.0f / 3, 1e-5f);
  EXPECT_EQ(Input::GetAxisRaw("Vertical"), 1);
  // A second at this rate would cover 3 units, but the value stops at its target of 1.
  engine.Step(1);
  EXPECT_EQ(Input::GetAxis("Vertical"), 1);
  script.SetAxis("Vertical", -1);
  engine.Step(1.0 / 9);
  EXPECT_NEAR(Input::GetAxis("Vertical"), -1.0f / 3, 1e-5f);
}

TEST_F(InputTest, TouchPhasesFollowTheFinger) {
  const int a = script.TouchDown({10, 10});
  Step();
  EXPECT_EQ(Phases(), "0:Began");
  EXPECT_EQ(probe.seen.back(), "mdown mheld") << "the first finger drives the mouse";
  EXPECT_EQ(Input::mousePosition(), (Vec2{10, 10}));
  Step();
  EXPECT_EQ(Phases(), "0:Stationary");
  script.TouchMove(a, {15, 7});
  const int b = script.TouchDown({500, 500});
  Step();
  EXPECT_EQ(Phases(), "0:Moved 1:Began");
  // The delta is the move since the previous frame: 15 - 10 = 5 and 7 - 10 = -3.
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vec2{5, -3}));
  script.TouchUp(a);
  script.TouchCancel(b);
  Step();
  EXPECT_EQ(Phases(), "1:Canceled 0:Ended");
  // GetTouch takes a place in this frame's list, not a finger id: place 1 now holds finger 0.
  EXPECT_EQ(Input::GetTouch(1).position, (Vec2{15, 7})) << "ended where it was last seen";
  EXPECT_EQ(probe.seen.back(), "mup");
  Step();
  EXPECT_EQ(Phases(), "");

  // With no finger left down, the new one gets id 0 again.
  script.Tap({40, 40});
  Step();
  EXPECT_EQ(Phases(), "0:Began");
  Step();
  EXPECT_EQ(Phases(), "0:Ended");

  // The capture has to exist before the bad call to catch its error. An index past the end logs
  // and still returns a touch, marked Canceled.
  LogCapture log;
  EXPECT_EQ(Input::GetTouch(5).phase, TouchPhase::Canceled);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "GetTouch(5)"));
}

class LookPadTest : public InputTest {
 protected:
  void SetUp() override {
    // The pad covers the right half of the screen, as the gameplay HUD's look area does.
    pad = &test::MakeBox(engine, canvas, "LookAround_Touchpad", 640, 0, 640, 720)
               .AddComponent<TouchArea>();
    pad->sensitivity = 2;
  }
  // "Mouse X/Y" summed over the frames of the gesture.
  Vec2 RunGesture(int frames) {
    Vec2 sum;
    for (int i = 0; i < frames; ++i) {
      Step();
      sum += Vec2{Input::GetAxis("Mouse X"), Input::GetAxis("Mouse Y")};
      // Checked on every frame, so a test that sets the source's "Mouse X" must set mouseX to the
      // same value.
      EXPECT_FLOAT_EQ(Input::GetAxisRaw("Mouse X"), pad->Delta().x + mouseX)
          << "the pad reads the same both ways";
    }
    return sum;
  }
  GameObject& canvas = test::MakePixelCanvas(engine);
  TouchArea* pad = nullptr;
  float mouseX = 0;  // what the source reports for "Mouse X" itself
};

TEST_F(LookPadTest, DraggingOnThePadLooksScaledBySensitivity) {
  script.Drag({700, 100}, {730, 70}, 3);  // Began, 3 x Moved by (10, -10), Ended
  // Five frames cover the whole gesture: 30 pixels right and 30 down the y axis, times a
  // sensitivity of 2, give 60 and -60.
  const Vec2 total = RunGesture(5);
  EXPECT_NEAR(total.x, 60, 1e-3f);
  EXPECT_NEAR(total.y, -60, 1e-3f);
  EXPECT_FALSE(pad->IsPressed());
  Step();
  EXPECT_EQ(pad->Delta(), Vec2::zero());

  script.Drag({700, 100}, {100, 100}, 2);  // sliding off the pad keeps looking
  EXPECT_NEAR(RunGesture(4).x, -1200, 1e-3f);

  script.Drag({100, 100}, {400, 100}, 2);  // begun off the pad: no look
  EXPECT_EQ(RunGesture(4), Vec2::zero());

  pad->sensitivity = 0.5f;
  mouseX = 1;
  script.SetAxis("Mouse X", mouseX);  // a real mouse adds to the pad
  script.Drag({700, 100}, {720, 100}, 1);
  // The mouse adds 1 in each of the 3 frames, unscaled; the pad adds 20 x 0.5 = 10.
  EXPECT_NEAR(RunGesture(3).x, 3 + 10, 1e-3f);
}

TEST_F(LookPadTest, OnlyEnabledPadsLookAndAHiddenPadLetsItsFingerGo) {
  TouchArea& left =
      test::MakeBox(engine, canvas, "LeftPad", 0, 0, 640, 720).AddComponent<TouchArea>();
  const auto lookX = [&](int frames) {
    float sum = 0;
    for (int i = 0; i < frames; ++i) {
      Step();
      sum += Input::GetAxis("Mouse X");
    }
    return sum;
  };
  script.Drag({100, 100}, {120, 100}, 2);  // on the second pad, sensitivity 1
  EXPECT_NEAR(lookX(4), 20, 1e-3f);

  script.Drag({700, 100}, {760, 100}, 6);  // on the first pad, hidden in the middle
  // The first frame is Began and adds nothing; the next two move 10 pixels each, so 20 x 2 = 40.
  EXPECT_NEAR(lookX(3), 40, 1e-3f);
  // The press is dropped inside this call, with no step in between. The finger itself stays down
  // and makes its four remaining moves in the frames below.
  pad->gameObject().SetActive(false);
  EXPECT_FALSE(pad->IsPressed());
  EXPECT_EQ(lookX(4), 0.0f) << "a hidden pad adds nothing";

  pad->gameObject().SetActive(true);
  left.set_enabled(false);
  script.Drag({100, 100}, {120, 100}, 2);
  EXPECT_EQ(lookX(4), 0.0f) << "a disabled pad adds nothing";
}

TEST_F(LookPadTest, TapsPressButtonsOverThePadInsteadOfLooking) {
  // Lies wholly inside the pad and is added to the canvas after it. It spans x 1100 to 1200, so
  // the first drag, ending at 1180, is released over it and the second, ending at 900, is not.
  GameObject& jump = test::MakeBox(engine, canvas, "JumpButton", 1100, 50, 100, 100);
  Button& button = jump.AddComponent<Button>();
  int clicks = 0;
  button.onClick.Add([&] { ++clicks; });

  script.Drag({1150, 100}, {1180, 100}, 2);
  EXPECT_EQ(RunGesture(4), Vec2::zero()) << "the button on top took the finger";
  EXPECT_EQ(clicks, 1) << "released over the button";

  script.Drag({1150, 100}, {900, 100}, 2);  // released off the button: no click
  RunGesture(4);
  EXPECT_EQ(clicks, 1);

  script.SetMousePosition({1120, 60});  // the mouse clicks too
  script.PressMouseButton(0);
  Step();
  script.ReleaseMouseButton(0);
  Step();
  EXPECT_EQ(clicks, 2);

  button.interactable = false;
  script.Tap({1150, 100});
  RunGesture(2);
  EXPECT_EQ(clicks, 2);
}

}  // namespace
}  // namespace dz
