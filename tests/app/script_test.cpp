// Scripted play: the parser's verdict on each kind of line, and whole sessions driven by a
// script in-process, on a scene whose probe counts button clicks and records the stick.
#include "app/script.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <map>
#include <sstream>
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
#include "platform/ui/button.h"
#include "support/temp_folder.h"

namespace dz {
namespace test {

// Counts the clicks of every button in the scene by object name, and records the
// "Horizontal" axis of every frame. In-process runs only: the counts live in statics.
class ScriptProbe : public Component {
 public:
  static inline std::map<std::string, int> clicks;
  static inline std::vector<float> horizontal;

  void Start() override {
    for (Button* button : Engine::Current().FindObjectsOfType<Button>(true)) {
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
  static inline Vec3 lastPosition;
  float speed = 0;  // metres per second at full stick

  void Update() override {
    const Vec3 step{Input::GetAxis("Horizontal"), 0, Input::GetAxis("Vertical")};
    transform().set_position(transform().position() + step * (speed * Time::deltaTime()));
    lastPosition = transform().position();
  }

  static void Fields(FieldList<ScriptWalker>& f) { f("speed", &ScriptWalker::speed); }
};

}  // namespace test

namespace {
namespace fs = std::filesystem;

// --- Parsing ---

TEST(ScriptParserTest, GoodLinesBecomeCommands) {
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
      "screenshot shots/the  menu.png");
  ASSERT_FALSE(script.error) << script.error->message;
  ASSERT_EQ(script.commands.size(), 9u);
  const std::vector<std::pair<int, std::string>> expected = {{3, "wait 1.5"},
                                                             {4, "hold Horizontal -1 2"},
                                                             {5, "hold Mouse X 0.25 0"},
                                                             {6, "press Buy Button"},
                                                             {7, "tap 640 -3.5"},
                                                             {8, "walk_to Base/Slot 2"},
                                                             {9, "wait_for 3 Buy Button"},
                                                             {10, "quit"},
                                                             {11, "screenshot shots/the menu.png"}};
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(script.commands[i].line, expected[i].first);
    EXPECT_EQ(script.commands[i].text, expected[i].second);
  }
  EXPECT_EQ(std::get<WaitCommand>(script.commands[0].action).seconds, 1.5);
  const auto& hold = std::get<HoldCommand>(script.commands[1].action);
  EXPECT_EQ(hold.axis, "Horizontal");
  EXPECT_EQ(hold.value, -1.0f);
  EXPECT_EQ(hold.seconds, 2);
  EXPECT_EQ(std::get<HoldCommand>(script.commands[2].action).axis, "Mouse X");
  EXPECT_EQ(std::get<PressCommand>(script.commands[3].action).buttonName, "Buy Button");
  const Vec2 point = std::get<TapCommand>(script.commands[4].action).point;
  EXPECT_EQ(point.x, 640.0f);
  EXPECT_EQ(point.y, -3.5f);
  EXPECT_EQ(std::get<WalkToCommand>(script.commands[5].action).objectPath, "Base/Slot 2");
  EXPECT_TRUE(std::holds_alternative<QuitCommand>(script.commands[7].action));
  EXPECT_EQ(std::get<ScreenshotCommand>(script.commands[8].action).file, "shots/the menu.png");
}

TEST(ScriptParserTest, EachProblemNamesItsLine) {
  struct Case {
    std::string text;
    int line;
    std::string message;
  };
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
      {"walk_to", 1, "walk_to takes OBJECT_PATH, got 0 arguments"},
      {"tap_object", 1, "tap_object takes OBJECT_PATH, got 0 arguments"},
      {"wait_for 3", 1, "wait_for takes SECONDS BUTTON_NAME, got 1 argument"},
      {"quit now", 1, "quit takes no arguments, got 1 argument"},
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
    ASSERT_TRUE(script.error) << c.text;
    EXPECT_EQ(script.error->line, c.line) << c.text;
    EXPECT_EQ(script.error->message, c.message);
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
  const ParsedScript fifo = LoadScript(folder.Path() / "fifo");
  ASSERT_TRUE(fifo.error);
  EXPECT_NE(fifo.error->message.find("not a regular file"), std::string::npos);
}

// Headless runs draw no frames: a screenshot is refused before the game starts, naming its
// line, rather than skipped, so that a script never seems to have made a picture it did not.
TEST(ScriptParserTest, OnlyTheScreenshotNeedsTheWindow) {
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
  struct Case {
    Vec3 to;
    float yaw;
    Vec2 stick;
  };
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
    EXPECT_NEAR(stick.x, c.stick.x, 1e-4f) << c.to.x << "," << c.to.z << " yaw " << c.yaw;
    EXPECT_NEAR(stick.y, c.stick.y, 1e-4f) << c.to.x << "," << c.to.z << " yaw " << c.yaw;
  }
}

// --- Whole sessions ---

using test::Outcome;

class ScriptSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::ScriptProbe::clicks.clear();
    test::ScriptProbe::horizontal.clear();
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
    auto walkScene = [](const std::string& speed) {
      return R"({ "objects": [
        { "name": "Probe", "components": [ { "type": "SessionProbe" } ] },
        { "name": "Hero", "tag": "Player", "components": [ { "type": "ScriptWalker", "speed": )" +
             speed + R"( } ] },
        { "name": "Goal", "position": [0, 0, 10] }
      ] })";
    };
    test::WriteTestContent(content(),
                           {{"Probe", scene}, {"Walk", walkScene("5")}, {"Stuck", walkScene("0")}});
  }

  // Runs `sceneName` with `script` as the script file.
  Outcome RunScene(const std::string& sceneName, const std::string& script,
                   std::vector<std::string> extra = {}) {
    std::ofstream(scriptFile()) << script;
    std::vector<std::string> text{"--headless", "--data-dir",       data().string(),
                                  "--content",  content().string(), "--scene",
                                  sceneName,    "--script",         scriptFile().string()};
    text.insert(text.end(), extra.begin(), extra.end());
    return test::RunInProcess(text);
  }

  Outcome Run(const std::string& script, std::vector<std::string> extra = {}) {
    return RunScene("Probe", script, std::move(extra));
  }

  std::optional<int> SavedQuitFrame() const {
    return test::ReadSavedInt(data() / "prefs.sqlite", test::SessionProbe::kQuitFrameKey);
  }

  fs::path content() const { return folder_.Path() / "content"; }
  fs::path data() const { return folder_.Path() / "data"; }
  fs::path scriptFile() const { return folder_.Path() / "play.txt"; }
  const fs::path& folder() const { return folder_.Path(); }

 private:
  test::TempFolder folder_;
};

TEST_F(ScriptSessionTest, QuitEndsTheRunEarlyAndLogsEachCommand) {
  const fs::path logFile = folder() / "run.log";
  const Outcome outcome = Run("# warm up\nwait 0.5\nquit\nwait 10\n",
                              {"--seconds", "60", "--log-file", logFile.string()});
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(test::ReportField(outcome.out, "frames"), "30");
  EXPECT_EQ(SavedQuitFrame(), 30);  // the quit hooks ran and were saved
  const std::string log = test::ReadWholeFile(logFile);
  EXPECT_NE(log.find("[   0.000] message: [script] line 2: wait 0.5\n"), std::string::npos) << log;
  EXPECT_NE(log.find("[   0.500] message: [script] line 3: quit\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("line 4"), std::string::npos) << log;
}

TEST_F(ScriptSessionTest, SecondsCapTheScriptAndTheScriptEndsTheRun) {
  const Outcome capped = Run("wait 10\nwait 10\n", {"--seconds", "1"});
  ASSERT_EQ(capped.exitCode, 0) << capped.err;
  EXPECT_EQ(test::ReportField(capped.out, "frames"), "60");
  // Without --seconds the default 60 s does not apply: the script's end is the run's end.
  const Outcome ended = Run("wait 0.25\n");
  ASSERT_EQ(ended.exitCode, 0) << ended.err;
  EXPECT_EQ(test::ReportField(ended.out, "frames"), "15");
}

TEST_F(ScriptSessionTest, PressClicksAVisibleButtonOnce) {
  const Outcome outcome = Run("wait 0.1\npress BuyButton\nwait 0.1\n");
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
  EXPECT_EQ(test::ScriptProbe::clicks["BuyButton"], 1);
  EXPECT_EQ(test::ScriptProbe::clicks.count("LockedButton"), 0u);
}

TEST_F(ScriptSessionTest, TapReachesTheButtonUnderItThroughTheInput) {
  const Outcome outcome = Run("wait 0.1\ntap 500 500\ntap 50 50\nquit\n");
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
  EXPECT_EQ(test::ScriptProbe::clicks["CornerButton"], 1);    // the first tap missed it
  EXPECT_EQ(test::ReportField(outcome.out, "frames"), "10");  // two frames a tap
}

TEST_F(ScriptSessionTest, TapObjectTapsWhereTheMainCameraShowsIt) {
  const Outcome outcome = Run("wait 0.1\ntap_object Ahead\nquit\n");
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
  EXPECT_EQ(test::ScriptProbe::clicks["CentreButton"], 1);
}

TEST_F(ScriptSessionTest, HoldDrivesTheAxisWhileHeldThenReleasesIt) {
  const Outcome outcome = Run("wait 0.1\nhold Horizontal 0.75 0.5\nwait 0.1\n");
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
  std::vector<float> expected(6, 0.0f);
  expected.insert(expected.end(), 30, 0.75f);
  expected.insert(expected.end(), 6, 0.0f);
  EXPECT_EQ(test::ScriptProbe::horizontal, expected);
}

TEST_F(ScriptSessionTest, WalkToSteersThePlayerWithinOneMetreAndLetsGo) {
  test::ScriptWalker::lastPosition = {};
  const Outcome outcome = RunScene("Walk", "wait 0.1\nwalk_to Goal\nwait 0.5\n");
  ASSERT_EQ(outcome.exitCode, 0) << outcome.err;
  const Vec3 end = test::ScriptWalker::lastPosition;
  EXPECT_NEAR(end.x, 0, 1e-3);
  EXPECT_GE(end.z, 9.0f);  // within the arrival radius of the goal at z = 10 ...
  EXPECT_LT(end.z, 9.1f);  // ... and stopped there: the stick was released
}

TEST_F(ScriptSessionTest, WalkToGivesUpAfterAMinute) {
  const Outcome outcome = RunScene("Stuck", "wait 0.1\nwalk_to Goal\n");
  EXPECT_EQ(outcome.exitCode, 2);
  EXPECT_EQ(outcome.err,
            scriptFile().string() + ":2: walk_to 'Goal': not reached within 60 s (10.0 m away)\n");
  EXPECT_EQ(test::ReportField(outcome.out, "frames"), "3606");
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
    EXPECT_EQ(outcome.err, scriptFile().string() + ":" + c.message + "\n");
    EXPECT_EQ(test::ReportField(outcome.out, "frames"), "6");  // the run stopped there
    EXPECT_EQ(SavedQuitFrame(), 6);  // the quit hooks ran and the preferences were saved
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
    EXPECT_FALSE(fs::exists(data()));  // no session was opened
    EXPECT_TRUE(test::ScriptProbe::clicks.empty());
  }
}

}  // namespace
}  // namespace dz

DZ_REGISTER_COMPONENT_NAMED(dz::test::ScriptProbe, ScriptProbe);
DZ_REGISTER_COMPONENT_NAMED(dz::test::ScriptWalker, ScriptWalker);
