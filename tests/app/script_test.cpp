// Scripted play: the parser's verdict on each kind of line, and whole sessions driven by a
// script in-process, on a scene whose probe counts button clicks and records the stick.
#include "app/script.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>
#include <vector>

#include "app/app_main.h"
#include "app/app_test_support.h"
#include "app/script_runner.h"
#include "app/steering.h"
#include "app/session_probe.h"
#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/storage/prefs.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/device/system_dialogs.h"
#include "platform/ui/button.h"
#include "support/temp_folder.h"

namespace dz {
namespace test {

// Counts the clicks of every button in the scene by object name, and records the
// "Horizontal" axis of every frame. In-process runs only: the counts live in statics.
class ScriptProbe : public Component {
 public:
  // Static, because the engine and its components belong to the run and the test reads the counts
  // after it. A button has a key here only once it was clicked or a test read it with [], so a
  // check for "never clicked" uses count(), size() or empty().
  static inline std::map<std::string, int> clicks;
  // One entry a frame, so the index is the frame's place in the run and its length is the number
  // of frames the probe saw.
  static inline std::vector<float> horizontal;

  void Start() override {
    for (Button* button : Engine::Current().FindObjectsOfType<Button>(true)) {
      // Copied into the callback by value: a reference would dangle as soon as this loop step
      // ends.
      const std::string name = button->gameObject().name();
      button->onClick.Add([name] { ++clicks[name]; });
    }
  }
  void Update() override { horizontal.push_back(Input::GetAxis("Horizontal")); }

  static void Fields(FieldList<ScriptProbe>& /*f*/) {}
};

// Walks its object along the world axes by the stick, as the player character will (the
// scene has no camera, so the stick is read against world +z), and keeps where it ended.
class ScriptWalker : public Component {
 public:
  // Outlives the run so that the test can read it. The fixture's SetUp does not clear it; the test
  // that uses it does.
  static inline Vec3 lastPosition;
  // Set from the scene's JSON. The "Walk" scene gives 5; "Stuck" gives 0, so its walker never gets
  // nearer to the goal.
  float speed = 0;  // metres per second at full stick

  void Update() override {
    // The stick's vertical axis moves along world z, not up. The vector is not normalised, so the
    // speed is right only for a stick no longer than 1, such as the unit stick StickToward gives.
    const Vec3 step{Input::GetAxis("Horizontal"), 0, Input::GetAxis("Vertical")};
    transform().set_position(transform().position() + step * (speed * Time::deltaTime()));
    // Written on every frame, not just while the stick is held, so a walker that drifts on after
    // its arrival shows up in the test.
    lastPosition = transform().position();
  }

  static void Fields(FieldList<ScriptWalker>& f) { f("speed", &ScriptWalker::speed); }
};

// On one frame (1 = the first) shows each of its hidden children and hides each shown one.
class ScriptSwitch : public Component {
 public:
  // Left at 0 the switch never acts, since frames count from 1.
  int atFrame = 0;

  void Update() override {
    // Equality rather than "at least": on later frames the children would flip back and forth.
    if (Time::frameCount() != atFrame) return;
    for (int i = 0; i < transform().childCount(); ++i) {
      GameObject& child = transform().GetChild(i)->gameObject();
      // Each child is judged by its own flag, so one pass swaps a hidden and a shown child on the
      // same frame. In the "Timed" scene, at frame 30, 'Later' appears as 'Sooner' goes.
      child.SetActive(!child.activeSelf());
    }
  }

  static void Fields(FieldList<ScriptSwitch>& f) { f("atFrame", &ScriptSwitch::atFrame); }
};

// Asks the player a question through the system dialog as it starts, and keeps the answer:
// 1 yes, 2 no, 0 none yet.
class ScriptAsker : public Component {
 public:
  // Atomic because the dialogs have a thread of their own, while the test resets and reads the
  // value from its own thread. It outlives the run, so the test sets it back to 0 before each one.
  static inline std::atomic<int> answer = 0;

  void Start() override {
    SystemDialogs* dialogs = SystemDialogs::Current();
    // Has to come before Show: a headless run otherwise answers its dialogs itself, and the
    // script's wait_dialog would find none waiting.
    dialogs->SetAnsweredByPlayer(true);
    dialogs->Show({SystemDialogKind::Confirm, "Asker", "Shall we?", "Yes", "No"},
                  [](const SystemDialogAnswer& a) { answer = a.isPositive ? 1 : 2; });
    // The dialogs' thread puts it up; headless frames would outrun it.
    for (int i = 0; i < 5000 && !dialogs->Waiting(); ++i) {
      // Real time, not game time: up to 5000 sleeps of at least a millisecond, some five seconds.
      // If the dialog is still not up the loop just ends, and the script's own wait_dialog reports
      // the failure.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  // An answer given is delivered before the run ends.
  void OnApplicationQuit() override { SystemDialogs::Current()->WaitUntilIdle(); }

  static void Fields(FieldList<ScriptAsker>& /*f*/) {}
};

}  // namespace test

namespace {
namespace fs = std::filesystem;

// --- Parsing ---

TEST(ScriptParserTest, GoodLinesBecomeCommands) {
  // Seventeen lines, of which the comment and the empty line make no command but still count as
  // lines: the first command is number 3. The odd spacing, the tabless indents and the one "\r\n"
  // ending are deliberate, as the expected texts show them tidied away.
  const ParsedScript script = ParseScript(
      "# a comment\n"
      "\n"
      "wait 1.5\n"
      "  hold   Horizontal -1 2  \n"
      "hold Mouse X 0.25 0\n"
      "press Buy Button\n"
      "tap 640 -3.5\r\n"
      "walk_to Base/Slot 2\n"
      "wait_for 3 Buy Button\n"
      "quit\n"
      "screenshot shots/the  menu.png\n"
      "wait_log 30 Theft  detected!\n"
      "wait_until 2.5 Hud/Pause Panel inactive\n"
      "wait_until 0 Panel active\n"
      "wait_dialog 4\n"
      "answer_dialog cancel\n"
      "tap 50% 28.5%\n");
  // The message is read only when the assertion fails, which is just when there is an error to
  // read.
  ASSERT_FALSE(script.error) << script.error->message;
  // Fatal on a mismatch, because the checks below index into the commands.
  ASSERT_EQ(script.commands.size(), 15u);
  // Each pair is the line number in the file and the command's text with its words joined by
  // single spaces. So "  hold   Horizontal -1 2  " becomes "hold Horizontal -1 2", and even a file
  // name loses its second space: "shots/the  menu.png" is kept as "shots/the menu.png".
  const std::vector<std::pair<int, std::string>> expected = {
      {3, "wait 1.5"},
      {4, "hold Horizontal -1 2"},
      {5, "hold Mouse X 0.25 0"},
      {6, "press Buy Button"},
      {7, "tap 640 -3.5"},
      {8, "walk_to Base/Slot 2"},
      {9, "wait_for 3 Buy Button"},
      {10, "quit"},
      {11, "screenshot shots/the menu.png"},
      {12, "wait_log 30 Theft detected!"},
      {13, "wait_until 2.5 Hud/Pause Panel inactive"},
      {14, "wait_until 0 Panel active"},
      {15, "wait_dialog 4"},
      {16, "answer_dialog cancel"},
      {17, "tap 50% 28.5%"}};
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(script.commands[i].line, expected[i].first);
    EXPECT_EQ(script.commands[i].text, expected[i].second);
  }
  EXPECT_EQ(std::get<WaitCommand>(script.commands[0].action).seconds, 1.5);
  const auto& hold = std::get<HoldCommand>(script.commands[1].action);
  EXPECT_EQ(hold.axis, "Horizontal");
  EXPECT_EQ(hold.value, -1.0f);
  EXPECT_EQ(hold.seconds, 2);
  // An axis name may hold a space, so the two numbers are the last two words and all between them
  // and "hold" is the name: "hold Mouse X 0.25 0" gives the axis "Mouse X", the value 0.25 and 0
  // seconds.
  EXPECT_EQ(std::get<HoldCommand>(script.commands[2].action).axis, "Mouse X");
  EXPECT_EQ(std::get<PressCommand>(script.commands[3].action).buttonName, "Buy Button");
  // A point off the screen, here y = -3.5, is no parse error; the parser does not know the
  // screen's size.
  const Vec2 point = std::get<TapCommand>(script.commands[4].action).point;
  EXPECT_EQ(point.x, 640.0f);
  EXPECT_EQ(point.y, -3.5f);
  // A trailing number belongs to the path: walk_to takes no time limit, so "2" is part of the
  // object's name.
  EXPECT_EQ(std::get<WalkToCommand>(script.commands[5].action).objectPath, "Base/Slot 2");
  EXPECT_TRUE(std::holds_alternative<QuitCommand>(script.commands[7].action));
  EXPECT_EQ(std::get<ScreenshotCommand>(script.commands[8].action).file, "shots/the menu.png");
  const auto& waitLog = std::get<WaitLogCommand>(script.commands[9].action);
  EXPECT_EQ(waitLog.seconds, 30);
  EXPECT_EQ(waitLog.text, "Theft detected!");
  // The time is the first word and the state the last; the words between them form the path, which
  // may therefore hold spaces.
  const auto& untilHidden = std::get<WaitUntilCommand>(script.commands[10].action);
  EXPECT_EQ(untilHidden.seconds, 2.5);
  EXPECT_EQ(untilHidden.objectPath, "Hud/Pause Panel");
  EXPECT_FALSE(untilHidden.isActive);
  EXPECT_TRUE(std::get<WaitUntilCommand>(script.commands[11].action).isActive);
  EXPECT_EQ(std::get<WaitDialogCommand>(script.commands[12].action).seconds, 4);
  EXPECT_FALSE(std::get<AnswerDialogCommand>(script.commands[13].action).isPositive);
  EXPECT_FALSE(std::get<TapCommand>(script.commands[4].action).isPercent);
  const auto& share = std::get<TapCommand>(script.commands[14].action);
  // Percentages are kept as written, from 50% to 50.0, and not turned into a fraction or into
  // pixels: the flag tells the two kinds of point apart until the tap is made.
  EXPECT_TRUE(share.isPercent);
  EXPECT_EQ(share.point.x, 50.0f);
  EXPECT_EQ(share.point.y, 28.5f);
}

TEST(ScriptParserTest, EachProblemNamesItsLine) {
  struct Case {
    std::string text;
    int line;
    std::string message;
  };
  // Rules worth knowing before changing the parser: command words and active/inactive are
  // case-sensitive; a wrong number of words is reported before the words are looked at, so
  // "wait_until 3 active" is a count error; "inf" and "0x10" are refused although the C library's
  // strtod would read both; and "1e10" is a good number that fails only the upper limit.
  // Screenshot paths are compared in normal form, so "./a.png" meets "a.png", but the message
  // quotes the later line as it was written.
  const Case cases[] = {
      {"jump", 1, "unknown command 'jump'"},
      {"wait 1\n\n# fine\nWait 1", 4, "unknown command 'Wait'"},
      {"wait", 1, "wait takes SECONDS, got 0 arguments"},
      {"wait 1 2", 1, "wait takes SECONDS, got 2 arguments"},
      {"wait abc", 1, "expected a number of seconds, got 'abc'"},
      {"wait inf", 1, "expected a number of seconds, got 'inf'"},
      {"wait 0x10", 1, "expected a number of seconds, got '0x10'"},
      {"wait -0.5", 1, "seconds cannot be negative, got '-0.5'"},
      {"wait 1e10", 1, "seconds are at most 1000000000, got '1e10'"},
      {"hold Horizontal 1", 1, "hold takes AXIS VALUE SECONDS, got 2 arguments"},
      {"hold Jump 1 1", 1,
       "unknown axis 'Jump'; the axes are: Horizontal, Vertical, Mouse X, Mouse Y"},
      {"hold Vertical 1.01 1", 1, "an axis value is from -1 to 1, got '1.01'"},
      {"hold Vertical up 1", 1, "expected an axis value, got 'up'"},
      {"hold Vertical 1 -1", 1, "seconds cannot be negative, got '-1'"},
      {"press", 1, "press takes BUTTON_NAME, got 0 arguments"},
      {"tap 1", 1, "tap takes X Y, got 1 argument"},
      {"tap 1 y", 1, "expected a pixel coordinate, got 'y'"},
      {"tap 50% 20", 1, "tap takes two pixels or two percentages, got '50% 20'"},
      {"tap 50 20%", 1, "tap takes two pixels or two percentages, got '50 20%'"},
      {"tap x% 2%", 1, "expected a pixel coordinate, got 'x%'"},
      {"tap 5%% 2%", 1, "expected a pixel coordinate, got '5%%'"},
      {"walk_to", 1, "walk_to takes OBJECT_PATH, got 0 arguments"},
      {"tap_object", 1, "tap_object takes OBJECT_PATH, got 0 arguments"},
      {"wait_for 3", 1, "wait_for takes SECONDS BUTTON_NAME, got 1 argument"},
      {"quit now", 1, "quit takes no arguments, got 1 argument"},
      {"wait_log 3", 1, "wait_log takes SECONDS TEXT, got 1 argument"},
      {"wait_log Theft detected", 1, "expected a number of seconds, got 'Theft'"},
      {"wait_log -1 Theft", 1, "seconds cannot be negative, got '-1'"},
      {"wait_until 3 Panel", 1,
       "wait_until takes SECONDS OBJECT_PATH active|inactive, got 2 arguments"},
      {"wait_until 3 active", 1,
       "wait_until takes SECONDS OBJECT_PATH active|inactive, got 2 arguments"},
      {"wait_until 3 Panel shown", 1, "wait_until ends with 'active' or 'inactive', got 'shown'"},
      {"wait_until 3 Panel Active", 1, "wait_until ends with 'active' or 'inactive', got 'Active'"},
      {"wait_until soon Panel active", 1, "expected a number of seconds, got 'soon'"},
      {"wait_dialog", 1, "wait_dialog takes SECONDS, got 0 arguments"},
      {"wait_dialog 1 2", 1, "wait_dialog takes SECONDS, got 2 arguments"},
      {"answer_dialog", 1, "answer_dialog takes ok or cancel, got 0 arguments"},
      {"answer_dialog Allow", 1, "answer_dialog takes ok or cancel, got 'Allow'"},
      {"answer_dialog ok ok", 1, "answer_dialog takes ok or cancel, got 2 arguments"},
      {"wait 1\nwait x\nbogus", 2, "expected a number of seconds, got 'x'"},  // the first one
      {"screenshot", 1, "screenshot takes FILE, got 0 arguments"},
      {"screenshot shots/", 1, "screenshot needs a file name, got the folder 'shots/'"},
      // As --screenshot given twice: the second picture would replace the first.
      {"screenshot a.png\nwait 1\nscreenshot ./a.png", 3,
       "line 1 writes './a.png' already; give each screenshot a file of its own"},
      {"screenshot shots/a.png\nscreenshot shots/x/../a.png", 2,
       "line 1 writes 'shots/x/../a.png' already; give each screenshot a file of its own"},
  };
  for (const Case& c : cases) {
    const ParsedScript script = ParseScript(c.text);
    // Fatal, since the next two checks dereference the error. It ends the whole test, so the cases
    // after a failing one are not tried.
    ASSERT_TRUE(script.error) << c.text;
    EXPECT_EQ(script.error->line, c.line) << c.text;
    EXPECT_EQ(script.error->message, c.message);
    // Holds also where good lines came before the bad one, as in "wait 1\nwait x\nbogus".
    EXPECT_TRUE(script.commands.empty()) << c.text;  // nothing half-parsed runs
  }
}

TEST(ScriptParserTest, ErrorsReadFileColonLine) {
  EXPECT_EQ(FormatScriptError("play.txt", {3, "unknown command 'x'"}),
            "play.txt:3: unknown command 'x'");
  EXPECT_EQ(FormatScriptError("play.txt", {0, "cannot read the script"}),
            "play.txt: cannot read the script");
  const test::TempFolder folder;
  const ParsedScript missing = LoadScript(folder.Path() / "none.txt");
  ASSERT_TRUE(missing.error);
  EXPECT_EQ(missing.error->line, 0);
  EXPECT_TRUE(LoadScript(folder.Path()).error);  // a folder is no script
  // Nobody writes to the FIFO: opening it to read would wait for ever.
  ASSERT_EQ(::mkfifo((folder.Path() / "fifo").c_str(), 0600), 0);
  // Its mode lets the owner read it, so the refusal must come from the kind of file and not from
  // permissions. If the kind were checked only after opening, this test would hang instead of
  // failing.
  const ParsedScript fifo = LoadScript(folder.Path() / "fifo");
  ASSERT_TRUE(fifo.error);
  EXPECT_NE(fifo.error->message.find("not a regular file"), std::string::npos);
}

// Headless runs draw no frames: a screenshot is refused before the game starts, naming its
// line, rather than skipped, so that a script never seems to have made a picture it did not.
TEST(ScriptParserTest, OnlyTheScreenshotNeedsTheWindow) {
  // The parser accepts a screenshot whatever the run is; the check for the window is a separate
  // pass over the parsed commands, made by a caller that knows whether there is one.
  const ParsedScript playable = ParseScript("wait 1\npress Buy\ntap 1 2\nquit\n");
  ASSERT_FALSE(playable.error);
  EXPECT_FALSE(FindWindowOnlyCommand(playable.commands));
  const ParsedScript drawn = ParseScript("wait 1\n# a picture\nscreenshot a.png\n");
  ASSERT_FALSE(drawn.error);
  const std::optional<ScriptError> problem = FindWindowOnlyCommand(drawn.commands);
  ASSERT_TRUE(problem);
  EXPECT_EQ(problem->line, 3);
  EXPECT_EQ(problem->message,
            "screenshot needs the window (a run without --headless); a headless run draws no "
            "frames");
}

// --- Steering ---

TEST(ScriptSteeringTest, StickPointsAtTheTargetSeenFromTheCamera) {
  // The walker stands at the origin and `to` is the target. `yaw` is the camera's turn about the
  // vertical in degrees, with 0 looking along +z and 90 along +x. In `stick`, x is to the camera's
  // right and y is ahead of it.
  struct Case {
    Vec3 to;
    float yaw;
    Vec2 stick;
  };
  // The stick is at full length whatever the distance: 5 m and 3 m both give 1. For (-2, 7, -2)
  // the height is dropped, the flat length is sqrt(8) = 2.828, and -2 / 2.828 = -0.7071. With the
  // camera at 90 its right is -z, so a target on +z comes out at x = -1.
  const Case cases[] = {
      {{0, 0, 5}, 0, {0, 1}},                  // ahead of a camera looking along +z
      {{3, 0, 0}, 0, {1, 0}},                  // to its right
      {{3, 0, 0}, 90, {0, 1}},                 // the camera turned to +x: now ahead
      {{0, 0, 5}, 90, {-1, 0}},                // ... and +z is to its left
      {{-2, 7, -2}, 0, {-0.7071f, -0.7071f}},  // height does not count
      {{0, 0, 0}, 45, {0, 0}},                 // already there
  };
  for (const Case& c : cases) {
    const Vec2 stick = StickToward({0, 0, 0}, c.to, c.yaw);
    // The margin covers the four-digit 0.7071 and the rounding of sines and cosines. It also
    // guards the last case: dividing by a zero distance would give NaN, which is near nothing and
    // fails.
    EXPECT_NEAR(stick.x, c.stick.x, 1e-4f) << c.to.x << "," << c.to.z << " yaw " << c.yaw;
    EXPECT_NEAR(stick.y, c.stick.y, 1e-4f) << c.to.x << "," << c.to.z << " yaw " << c.yaw;
  }
}

// --- Whole sessions ---

using test::Outcome;

// Each test gets a folder of its own with five small scenes, then runs the application in-process
// on one of them. What it checks comes back by three ways: the outcome (exit code, output,
// errors), the files the run left in data(), and the static members of the components above.
class ScriptSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tests share one process, so counts from an earlier test would still be here.
    test::ScriptProbe::clicks.clear();
    test::ScriptProbe::horizontal.clear();
    // On the 1280 x 720 screen, with y up from the bottom: CornerButton fills 0..100 by 0..100,
    // BuyButton 1180..1280 by 620..720, CentreButton 620..660 by 340..380. CoveredButton spans
    // 0..100 by 420..520, and Curtain 0..300 by 370..570 comes after it among the children, so it
    // lies over the button's centre at (50, 470). Moving any of them can break the taps below,
    // which rely on these places and on the gaps between them.
    const std::string scene = R"({ "objects": [
      { "name": "Probe", "components": [ { "type": "ScriptProbe" }, { "type": "SessionProbe" } ] },
      { "name": "Base", "children": [ { "name": "Slot" } ] },
      { "name": "Main Camera", "tag": "MainCamera", "components": [ { "type": "Camera" } ] },
      { "name": "Ahead", "position": [0, 0, 10] },
      { "name": "Behind", "position": [0, 0, -10] },
      { "name": "Aside", "position": [100, 0, 1] },
      { "name": "Screen", "components": [ { "type": "Canvas" } ], "children": [
        { "name": "CentreButton", "components": [ { "type": "RectTransform",
          "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": [0.5, 0.5], "sizeDelta": [40, 40] },
          { "type": "Button" } ] },
        { "name": "CornerButton", "components": [ { "type": "RectTransform",
          "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [100, 100] },
          { "type": "Button" } ] },
        { "name": "BuyButton", "components": [ { "type": "RectTransform",
          "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "sizeDelta": [100, 100] },
          { "type": "Button" } ] },
        { "name": "HiddenButton", "active": false, "components": [ { "type": "RectTransform",
          "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "sizeDelta": [100, 100] },
          { "type": "Button" } ] },
        { "name": "LockedButton", "components": [ { "type": "RectTransform",
          "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0], "sizeDelta": [100, 100] },
          { "type": "Button", "interactable": false } ] },
        { "name": "CoveredButton", "components": [ { "type": "RectTransform",
          "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "anchoredPosition": [0, -200],
          "sizeDelta": [100, 100] }, { "type": "Button" } ] },
        { "name": "Curtain", "components": [ { "type": "RectTransform",
          "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "anchoredPosition": [0, -150],
          "sizeDelta": [300, 200] }, { "type": "Image" } ] } ] }
    ] })";
    // The speed is text, spliced into the JSON as it stands, so it must be a valid JSON number.
    // These scenes have no camera on purpose: adding one would change what the stick is read
    // against.
    auto walkScene = [](const std::string& speed) {
      return R"({ "objects": [
        { "name": "Probe", "components": [ { "type": "SessionProbe" } ] },
        { "name": "Hero", "tag": "Player", "components": [ { "type": "ScriptWalker", "speed": )" +
             speed + R"( } ] },
        { "name": "Goal", "position": [0, 0, 10] }
      ] })";
    };
    // Half a second in, a log line and two objects swapping places.
    const std::string timed = R"({ "objects": [
      { "name": "Probe", "components": [ { "type": "SessionProbe", "actAtFrame": 30,
        "logWarning": "the probe's signal" } ] },
      { "name": "Switch", "components": [ { "type": "ScriptSwitch", "atFrame": 30 } ], "children": [
        { "name": "Later", "active": false }, { "name": "Sooner" } ] }
    ] })";
    // The asker starts with the scene, so its question is already up, or given up on, before the
    // script's wait_dialog can time out.
    const std::string asks = R"({ "objects": [
      { "name": "Probe", "components": [ { "type": "SessionProbe" }, { "type": "ScriptAsker" } ] }
    ] })";
    // The keys are the names RunScene takes as its scene.
    test::WriteTestContent(content(), {{"Probe", scene},
                                       {"Walk", walkScene("5")},
                                       {"Stuck", walkScene("0")},
                                       {"Timed", timed},
                                       {"Asks", asks}});
  }

  // Runs `sceneName` with `script` as the script file.
  Outcome RunScene(const std::string& sceneName, const std::string& script,
                   std::vector<std::string> extra = {}) {
    // The stream is a temporary, so it is closed and flushed at the end of this statement, before
    // the application reads the file. A script from an earlier case in the same test is
    // overwritten.
    std::ofstream(scriptFile()) << script;
    // No --seconds here: the script's length decides the run's, and a test that wants a cap passes
    // it in `extra`.
    std::vector<std::string> text{"--headless", "--data-dir",       data().string(),
                                  "--content",  content().string(), "--scene",
                                  sceneName,    "--script",         scriptFile().string()};
    text.insert(text.end(), extra.begin(), extra.end());
    return test::RunInProcess(text);
  }

  Outcome Run(const std::string& script, std::vector<std::string> extra = {}) {
    return RunScene("Probe", script, std::move(extra));
  }

  // Reads the preferences file the finished run left on disk, so a value here shows both that the
  // quit hook ran and that its result was saved.
  std::optional<int> SavedQuitFrame() const {
    return test::ReadSavedInt(data() / "prefs.sqlite", test::SessionProbe::kQuitFrameKey);
  }

  fs::path content() const { return folder_.Path() / "content"; }
  // Not made by the fixture: only a run that opens a session creates it, which lets a test check
  // that none did.
  fs::path data() const { return folder_.Path() / "data"; }
  fs::path scriptFile() const { return folder_.Path() / "play.txt"; }
  const fs::path& folder() const { return folder_.Path(); }

 private:
  test::TempFolder folder_;
};

TEST_F(ScriptSessionTest, QuitEndsTheRunEarlyAndLogsEachCommand) {
  const fs::path logFile = folder() / "run.log";
  // Frames are a sixtieth of a second, so wait 0.5 takes 30 of them and quit adds none. The
  // 60-second cap and the last wait would both give a far higher count.
  const Outcome outcome = Run("# warm up\nwait 0.5\nquit\nwait 10\n",
                              {"--seconds", "60", "--log-file", logFile.string()});
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(test::ReportField(outcome.out, "frames"), "30");
  EXPECT_EQ(SavedQuitFrame(), 30);  // the quit hooks ran and were saved
  const std::string log = test::ReadWholeFile(logFile);
  // The stamps are game time, not the clock's: 30 frames make exactly 0.500 however fast the
  // headless run went.
  EXPECT_NE(log.find("[   0.000] message: [script] line 2: wait 0.5\n"), std::string::npos) << log;
  EXPECT_NE(log.find("[   0.500] message: [script] line 3: quit\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("line 4"), std::string::npos) << log;
}

TEST_F(ScriptSessionTest, SecondsCapTheScriptAndTheScriptEndsTheRun) {
  // The cap falls inside the first wait, after 60 frames, and an unfinished script is no failure:
  // the exit code stays 0.
  const Outcome capped = Run("wait 10\nwait 10\n", {"--seconds", "1"});
  ASSERT_EQ(capped.exitCode, 0) << capped.err;
  EXPECT_EQ(test::ReportField(capped.out, "frames"), "60");
  // Without --seconds the default 60 s does not apply: the script's end is the run's end.
  const Outcome ended = Run("wait 0.25\n");
  ASSERT_EQ(ended.exitCode, 0) << ended.err;
  // 0.25 s x 60 = 15 frames; under a 60-second default it would be 3600.
  EXPECT_EQ(test::ReportField(ended.out, "frames"), "15");
}

TEST_F(ScriptSessionTest, PressClicksAVisibleButtonOnce) {
  const Outcome outcome = Run("wait 0.1\npress BuyButton\nwait 0.1\n");
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
  // One press is one click: a press that fired on both the touch and the release would give 2.
  EXPECT_EQ(test::ScriptProbe::clicks["BuyButton"], 1);
  // Asked with count(), as [] would add the key it is looking for.
  EXPECT_EQ(test::ScriptProbe::clicks.count("LockedButton"), 0u);
}

TEST_F(ScriptSessionTest, TapReachesTheButtonUnderItThroughTheInput) {
  const Outcome outcome = Run("wait 0.1\ntap 500 500\ntap 50 50\nquit\n");
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
  // The tap at (500, 500) lies right of Curtain and touches no button; (50, 50) is the middle of
  // CornerButton.
  EXPECT_EQ(test::ScriptProbe::clicks["CornerButton"], 1);    // the first tap missed it
  // 6 frames of waiting and 2 for each of the two taps: a button needs one frame that sees the
  // touch go down and a later one that sees it lifted.
  EXPECT_EQ(test::ReportField(outcome.out, "frames"), "10");  // two frames a tap
}

// The same share of the screen at every size: here the corners of a 1280 x 720 screen.
TEST_F(ScriptSessionTest, TapInPercentTapsThatShareOfTheScreen) {
  // 3% of 1280 and 5% of 720 are (38.4, 36), inside CornerButton; 99% of each is (1267.2, 712.8),
  // inside BuyButton; 50% and 95% are (640, 684), between the buttons along the top edge.
  const Outcome outcome = Run("wait 0.1\ntap 3% 5%\ntap 99% 99%\ntap 50% 95%\nquit\n");
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
  EXPECT_EQ(test::ScriptProbe::clicks["CornerButton"], 1);
  EXPECT_EQ(test::ScriptProbe::clicks["BuyButton"], 1);
  // Reading the two counts above has put both keys in the map, so a size of 2 says that no third
  // button was clicked.
  EXPECT_EQ(test::ScriptProbe::clicks.size(), 2u);  // the last tap met no button
}

TEST_F(ScriptSessionTest, TapObjectTapsWhereTheMainCameraShowsIt) {
  // 'Ahead' is straight in front of the camera, so it shows at the middle of the screen, (640,
  // 360), where CentreButton stands.
  const Outcome outcome = Run("wait 0.1\ntap_object Ahead\nquit\n");
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
  EXPECT_EQ(test::ScriptProbe::clicks["CentreButton"], 1);
}

TEST_F(ScriptSessionTest, HoldDrivesTheAxisWhileHeldThenReleasesIt) {
  const Outcome outcome = Run("wait 0.1\nhold Horizontal 0.75 0.5\nwait 0.1\n");
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
  // 6 frames before, 30 held, 6 after. The whole run is compared, so a stick that starts a frame
  // late or lingers a frame fails. Exact equality is sound for 0.75, which a float holds without
  // rounding.
  std::vector<float> expected(6, 0.0f);
  expected.insert(expected.end(), 30, 0.75f);
  expected.insert(expected.end(), 6, 0.0f);
  EXPECT_EQ(test::ScriptProbe::horizontal, expected);
}

TEST_F(ScriptSessionTest, WalkToSteersThePlayerWithinOneMetreAndLetsGo) {
  // Cleared here because SetUp does not: an end point left by another run could otherwise pass.
  test::ScriptWalker::lastPosition = {};
  // The last wait is what tests the letting go: with the stick still held, its 30 frames at 5 m/s
  // would carry the walker 2.5 m further.
  const Outcome outcome = RunScene("Walk", "wait 0.1\nwalk_to Goal\nwait 0.5\n");
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
  const Vec3 end = test::ScriptWalker::lastPosition;
  EXPECT_NEAR(end.x, 0, 1e-3);
  EXPECT_GE(end.z, 9.0f);  // within the arrival radius of the goal at z = 10 ...
  // A step is 5 / 60 = 0.083 m, so the first frame within a metre of the goal leaves the walker
  // short of 9.1.
  EXPECT_LT(end.z, 9.1f);  // ... and stopped there: the stick was released
}

TEST_F(ScriptSessionTest, WalkToGivesUpAfterAMinute) {
  // At speed 0 the walker stays 10 m off, so only the time limit can end the command.
  const Outcome outcome = RunScene("Stuck", "wait 0.1\nwalk_to Goal\n");
  EXPECT_EQ(outcome.exitCode, 2);
  EXPECT_EQ(outcome.err,
            scriptFile().string() + ":2: walk_to 'Goal': not reached within 60 s (10.0 m away)\n");
  // 6 frames of waiting, then 60 s x 60 = 3600 of trying.
  EXPECT_EQ(test::ReportField(outcome.out, "frames"), "3606");
}

// The waits for the game end on the frame that met the condition, and a condition met before
// the wait began counts at once.
TEST_F(ScriptSessionTest, WaitsForTheGameEndWhenItHappens) {
  struct Case {
    std::string script;
    std::string frames;
  };
  // The scene acts at frame 30, so a wait begun at the start ends there. After "wait 1" the event
  // is half a second old, and even a wait of 0 s succeeds at frame 60: the condition is tested
  // before the time limit. 'Later' is hidden when its wait begins, so the lookup has to find
  // hidden objects too.
  const Case cases[] = {
      {"wait_log 5 probe's signal\nquit\n", "30"},
      {"wait 1\nwait_log 0 probe's signal\nquit\n", "60"},  // written before the wait
      {"wait_log 5 the probe's  signal\nquit\n", "30"},     // the words, as the line has them
      {"wait_until 5 Later active\nquit\n", "30"},
      {"wait_until 5 Switch/Sooner inactive\nquit\n", "30"},
      {"wait 1\nwait_until 0 Switch/Later active\nquit\n", "60"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    // Each case starts from an empty data folder, so nothing saved by the case before it can play
    // a part.
    fs::remove_all(data());
    const Outcome outcome = RunScene("Timed", c.script);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ(test::ReportField(outcome.out, "frames"), c.frames);
  }
}

TEST_F(ScriptSessionTest, AWaitForTheGameThatTimesOutExitsTwoAndSaysWhatItWaitedFor) {
  struct Case {
    std::string script;
    std::string message;  // after "FILE:"
    std::string frames;
  };
  // The messages give the limit in whole seconds, so 0.25 reads "0 s", though the wait still lasts
  // 15 frames. Where a first wait succeeds at frame 30, the second adds its full second: 30 + 60 =
  // 90.
  const Case cases[] = {
      // The command's own line in the log names the text: it does not answer the wait.
      {"wait_log 0.25 never written\n", "1: no log line with 'never written' within 0 s", "15"},
      // One line answers one wait: the second waits for a second line.
      {"wait_log 5 probe's signal\nwait_log 1 probe's signal\n",
       "2: no log line with 'probe's signal' within 1 s", "90"},
      {"wait_until 0.25 Later active\n", "1: 'Later' was not shown within 0 s", "15"},
      // Hidden, it stays hidden.
      {"wait_until 2 Switch/Sooner inactive\nwait_until 1 Switch/Sooner active\n",
       "2: 'Switch/Sooner' was not shown within 1 s", "90"},
      {"wait_until 1 Switch inactive\n", "1: 'Switch' was not hidden within 1 s", "60"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    fs::remove_all(data());
    const Outcome outcome = RunScene("Timed", c.script);
    EXPECT_EQ(outcome.exitCode, 2);
    // Searched for rather than compared whole, because this scene logs a warning of its own
    // besides the error.
    EXPECT_NE(outcome.err.find(scriptFile().string() + ":" + c.message + "\n"), std::string::npos)
        << outcome.err;
    EXPECT_EQ(test::ReportField(outcome.out, "frames"), c.frames);
  }
}

TEST_F(ScriptSessionTest, AnswerDialogPressesTheButtonOfTheWaitingDialog) {
  // The numbers are the ones ScriptAsker keeps: 1 for the positive answer, 2 for the other.
  for (const auto& [word, expected] : {std::pair{"ok", 1}, std::pair{"cancel", 2}}) {
    SCOPED_TRACE(word);
    // Without this the 1 from the "ok" run would still be there if the "cancel" run delivered
    // nothing.
    test::ScriptAsker::answer = 0;
    fs::remove_all(data());
    const Outcome outcome = RunScene("Asks", std::string("wait_dialog 5\nanswer_dialog ") + word +
                                                 "\nwait 0.1\n");
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_EQ(test::ScriptAsker::answer, expected);
  }
}

TEST_F(ScriptSessionTest, AFailedCommandExitsTwoWithFileAndLineAfterACleanTearDown) {
  struct Case {
    std::string script;
    std::string message;  // after "FILE:"
  };
  const Case cases[] = {
      {"wait 0.1\n\npress HiddenButton\nwait 5\n", "3: the button 'HiddenButton' is hidden"},
      {"wait 0.1\npress LockedButton\n", "2: the button 'LockedButton' is not interactable"},
      {"wait 0.1\npress NoSuchButton\n", "2: no button named 'NoSuchButton'"},
      {"wait 0.1\npress Base\n", "2: no button named 'Base'"},  // an object, but no button
      {"wait 0.1\nwalk_to Base/Nowhere\n", "2: no object 'Base/Nowhere'"},
      {"wait 0.1\ntap_object Base/Nowhere\n", "2: no object 'Base/Nowhere'"},
      {"wait 0.1\ntap_object Behind\n", "2: 'Behind' is not on the screen"},
      {"wait 0.1\ntap_object Aside\n", "2: 'Aside' is not on the screen"},
      {"wait 0.1\nwalk_to Base/Slot\n", "2: walk_to needs a player character (tagged Player)"},
      // Headless, the system answers its dialogs itself: none ever waits for the player.
      {"wait 0.1\nanswer_dialog ok\n", "2: no system dialog waits for an answer"},
      {"wait 0.1\nwait_dialog 0\n", "2: no system dialog came up within 0 s"},
      {"wait 0.1\nwait_for 0 HiddenButton\n",
       "2: the button 'HiddenButton' did not show within 0 s"},
      // A tap at its centre would land on the panel over it, as a player's would.
      {"wait 0.1\npress CoveredButton\n", "2: the button 'CoveredButton' is under 'Curtain'"},
      {"wait 0.1\nwait_for 0 CoveredButton\n",
       "2: the button 'CoveredButton' did not show within 0 s (the button 'CoveredButton' is "
       "under 'Curtain')"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    fs::remove_all(data());
    const Outcome outcome = Run(c.script);
    EXPECT_EQ(outcome.exitCode, 2);
    // Compared whole: one line and nothing else, so a tear-down that complained on the way out
    // would fail here.
    EXPECT_EQ(outcome.err, scriptFile().string() + ":" + c.message + "\n");
    EXPECT_EQ(test::ReportField(outcome.out, "frames"), "6");  // the run stopped there
    EXPECT_EQ(SavedQuitFrame(), 6);  // the quit hooks ran and the preferences were saved
    // The attachment is global to the process. Left in place, it would carry this run's
    // preferences into the next one.
    EXPECT_FALSE(Prefs::IsAttached());
  }
}

TEST_F(ScriptSessionTest, AMistakeInTheFileExitsTwoBeforeTheGameStarts) {
  const struct {
    std::string script;
    std::string message;  // after "FILE:"
  } cases[] = {
      {"wait 1\npress BuyButton\ndance 3\n", "3: unknown command 'dance'"},
      {"wait 1\npress BuyButton\nscreenshot shot.png\n",
       "3: screenshot needs the window (a run without --headless); a headless run draws no "
       "frames"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    const Outcome outcome = Run(c.script);
    EXPECT_EQ(outcome.exitCode, 2);
    EXPECT_EQ(outcome.err, scriptFile().string() + ":" + c.message + "\n");
    EXPECT_EQ(outcome.out, "");
    // Needs no clearing between the cases, as neither may create the folder; one that did would
    // fail here at once.
    EXPECT_FALSE(fs::exists(data()));  // no session was opened
    EXPECT_TRUE(test::ScriptProbe::clicks.empty());
  }
}

}  // namespace
}  // namespace dz

// The second name is the one the scenes' JSON gives as "type", so renaming it means changing the
// scenes above as well. The macros stand outside the namespaces and therefore spell out the full
// class names.
DZ_REGISTER_COMPONENT_NAMED(dz::test::ScriptProbe, ScriptProbe);
DZ_REGISTER_COMPONENT_NAMED(dz::test::ScriptWalker, ScriptWalker);
DZ_REGISTER_COMPONENT_NAMED(dz::test::ScriptSwitch, ScriptSwitch);
DZ_REGISTER_COMPONENT_NAMED(dz::test::ScriptAsker, ScriptAsker);
