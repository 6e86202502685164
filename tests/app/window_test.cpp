// The window front end. The end-to-end cases run on a virtual display of their own
// (one Xvfb server each), with Mesa's software renderer and SDL's silent audio driver: the built
// executable for the screenshot, and this test binary itself, started again under the display,
// for the keyboard (its front end runs in-process, fed SDL key events as a player's keys
// would arrive). The game's own keys and the on-screen layer are checked without a window.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/app_test_support.h"
#include "app/script.h"
#include "app/session.h"
#include "app/steering.h"
#include "app/window_front_end.h"
#include "app/window_game_controls.h"
#include "flow/hud_test_scene.h"
#include "support/audio_recording.h"
#include "platform/desktop/desktop_input.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/storage/prefs.h"
#include "platform/ui/rect_transform.h"
#include "player/jorv_camera_follow.h"
#include "player/third_person_controller.h"
#include "support/temp_folder.h"
#include "platform/camera/camera.h"
#include "tablegame/board_manager.h"
#include "tablegame/chair_trigger.h"
#include "tablegame/plane.h"
#include "tablegame/table_controller.h"

extern char** environ;

namespace dz {
namespace {
namespace fs = std::filesystem;

// Set in the copy of this binary that runs under the virtual display.
constexpr const char* kUnderDisplayVariable = "DEDUZIZO_TEST_UNDER_VIRTUAL_DISPLAY";

// Under the sanitizers the leak check stays off in the window's processes, as in the desktop
// tests: the GL driver SDL loads and unloads keeps allocations the check cannot even name.
constexpr const char* kNoLeakCheck = "detect_leaks=0";

struct ChildResult {
  int exitCode = -1;
  std::string out, err;
};

// Runs `args` on a virtual display of its own with a 1920 x 1080 screen, the environment of this process
// plus the display settings, output into files in `folder`.
ChildResult RunUnderVirtualDisplay(const std::vector<std::string>& args, const fs::path& folder,
                                   const std::vector<std::string>& extraEnvironment = {}) {
  std::vector<std::string> environment;
  std::string sanitizerOptions = kNoLeakCheck;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (entry.starts_with("ASAN_OPTIONS=")) {
      sanitizerOptions = entry.substr(entry.find('=') + 1) + ":" + kNoLeakCheck;  // last wins
    } else if (!entry.starts_with("DISPLAY=")) {
      environment.push_back(entry);
    }
  }
  environment.push_back("ASAN_OPTIONS=" + sanitizerOptions);
  environment.push_back("LIBGL_ALWAYS_SOFTWARE=1");
  environment.push_back("SDL_AUDIODRIVER=dummy");
  environment.push_back("DEDUZIZO_SCREEN=1920x1080x24");
  environment.insert(environment.end(), extraEnvironment.begin(), extraEnvironment.end());

  std::vector<std::string> argv{DEDUZIZO_VIRTUAL_DISPLAY_SCRIPT};
  argv.insert(argv.end(), args.begin(), args.end());
  test::ChildProcess child(argv, folder, &environment);
  if (!child.IsStarted()) return {-1, "", "the virtual display could not be started"};
  const test::ProcessResult run = child.Wait();
  return {run.exitCode, run.out, run.err};
}

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;  // top row first

  // Distinct colours in the area [x0, x1) x [y0, y1), rows counted from the top.
  std::set<int> Colours(int x0, int y0, int x1, int y1) const {
    std::set<int> colours;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        const size_t i =
            (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
        colours.insert(rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2]);
      }
    }
    return colours;
  }
};

Picture ReadPng(const fs::path& file) {
  Picture picture;
  int channels = 0;
  unsigned char* pixels = stbi_load(file.c_str(), &picture.width, &picture.height, &channels, 3);
  if (pixels) {
    picture.rgb.assign(pixels, pixels + picture.width * picture.height * 3);
    stbi_image_free(pixels);
  }
  return picture;
}

TEST(WindowEndToEndTest, AScreenshotOfTheGameplaySceneShowsTheHud) {
  ASSERT_FALSE(test::DeduzIzoBinary().empty());
  test::TempFolder folder;
  const fs::path shot = folder.Path() / "shot.png";
  const ChildResult run = RunUnderVirtualDisplay(
      {test::DeduzIzoBinary().string(), "--scene", "GamePlay", "--data-dir",
       (folder.Path() / "data").string(), "--screenshot", shot.string(), "--at", "3",
       "--quit-after", "4"},
      folder.Path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(test::ReportField(run.out, "scene"), "GamePlay");
  EXPECT_EQ(test::ReportField(run.out, "ended"), "time up") << run.out;

  const Picture picture = ReadPng(shot);
  ASSERT_EQ(picture.width, 1280) << run.err;
  ASSERT_EQ(picture.height, 720);
  EXPECT_GE(picture.Colours(0, 0, 1280, 720).size(), 8u) << "the picture is nearly blank";
  // The cash label: 360 x 90 canvas units, 20 below the top centre, on a 1920 x 1080
  // reference canvas, so 240 x 60 pixels, 13 below the top, here. Its text draws over its
  // backing in more than one colour.
  EXPECT_GE(picture.Colours(530, 20, 750, 66).size(), 3u);
}

// Without --scene the window opens at the first scene, whose loading bar leads to the main
// menu; the picture shows the menu's panel, not a blank screen.
TEST(WindowEndToEndTest, WithoutASceneTheWindowOpensAtTheFirstSceneAndReachesTheMenu) {
  ASSERT_FALSE(test::DeduzIzoBinary().empty());
  test::TempFolder folder;
  const fs::path shot = folder.Path() / "menu.png";
  const ChildResult run = RunUnderVirtualDisplay(
      {test::DeduzIzoBinary().string(), "--data-dir", (folder.Path() / "data").string(),
       "--screenshot", shot.string(), "--at", "6.5", "--quit-after", "7"},
      folder.Path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(test::ReportField(run.out, "scene"), "Splash");
  const Picture picture = ReadPng(shot);
  ASSERT_EQ(picture.width, 1280) << run.err;
  EXPECT_GE(picture.Colours(0, 0, 1280, 720).size(), 4u) << "the picture is nearly blank";
  // DEDUZIZO_MENU_SCREENSHOT=path copies the picture out (the README's screenshot).
  if (const char* copy = std::getenv("DEDUZIZO_MENU_SCREENSHOT"))
    fs::copy_file(shot, copy, fs::copy_options::overwrite_existing);
}

// A window session that ends normally exits 0; only a screenshot that was asked for and could
// not be written makes it fail.
TEST(WindowEndToEndTest, TheExitCodeTellsANormalEndFromAMissingScreenshot) {
  ASSERT_FALSE(test::DeduzIzoBinary().empty());
  test::TempFolder folder;
  const fs::path unwritable = folder.Path() / "no-such-folder" / "shot.png";
  const struct {
    const char* name;
    std::vector<std::string> extra;
    int exitCode;
    bool isScreenshotMissing;
  } cases[] = {
      {"no screenshot asked for", {}, 0, false},
      {"a screenshot that cannot be written", {"--screenshot", unwritable.string(), "--at", "0.5"},
       1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args{test::DeduzIzoBinary().string(), "--scene", "GamePlay",
                                  "--data-dir", (folder.Path() / "data").string(),
                                  "--quit-after", "1"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const ChildResult run = RunUnderVirtualDisplay(args, folder.Path());
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_EQ(test::ReportField(run.out, "ended"), "time up") << run.out;
    EXPECT_EQ(run.err.find("no screenshot was written to") != std::string::npos,
              c.isScreenshotMissing)
        << run.err;
  }
}

// A script plays in the window as it does headless, between drawn frames; its screenshot is
// the frame drawn, as big as the window (which a phone-shaped one shrinks to fit the screen).
// The run ends with the script; a screenshot that cannot be written stops it at its line.
TEST(WindowEndToEndTest, AScriptsScreenshotIsTheWindowsFrame) {
  ASSERT_FALSE(test::DeduzIzoBinary().empty());
  const struct {
    const char* name;
    std::vector<std::string> extra;
    const char* shot;  // in the run's folder
    int exitCode;
    const char* problem;  // on standard error, after "FILE:3: "
  } cases[] = {
      {"landscape", {}, "shot.png", 0, ""},
      {"phone", {"--phone"}, "shot.png", 0, ""},
      {"a missing folder", {}, "no-such-folder/shot.png", 2,
       "the screenshot was not written: cannot write "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempFolder folder;
    const fs::path script = folder.Path() / "play.txt";
    const fs::path log = folder.Path() / "run.log";
    const fs::path shot = folder.Path() / c.shot;
    std::ofstream(script) << "wait 0.5\nhold Vertical 1 0.5\nscreenshot " << shot.string()
                          << "\nwait 0.25\n";
    std::vector<std::string> args{test::DeduzIzoBinary().string(), "--scene", "GamePlay",
                                  "--data-dir", (folder.Path() / "data").string(), "--script",
                                  script.string(), "--log-file", log.string()};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    const ChildResult run = RunUnderVirtualDisplay(args, folder.Path());
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_EQ(test::ReportField(run.out, "ended"), "time up") << run.out;
    if (c.exitCode != 0) {
      EXPECT_NE(run.err.find(script.string() + ":3: " + c.problem + shot.string() + "\n"),
                std::string::npos)
          << run.err;
      continue;
    }
    // The window's drawing area, as the log gives it ("... landscape window 1280x720, ...").
    const std::string text = test::ReadWholeFile(log);
    const size_t at = text.find(" window ");
    ASSERT_NE(at, std::string::npos) << text;
    int width = 0, height = 0;
    ASSERT_EQ(std::sscanf(text.c_str() + at, " window %dx%d", &width, &height), 2);
    const Picture picture = ReadPng(shot);
    EXPECT_EQ(picture.width, width) << run.err;
    EXPECT_EQ(picture.height, height);
    if (c.extra.empty()) {
      EXPECT_EQ(picture.width, 1280);
    }
    EXPECT_GE(picture.Colours(0, 0, picture.width, picture.height).size(), 8u)
        << "the picture is nearly blank";
    // The script's lines ran in the window, each logged, the screenshot after the frame.
    EXPECT_NE(text.find("[script] line 3: screenshot"), std::string::npos) << text;
    EXPECT_NE(text.find("[script] line 4: wait 0.25"), std::string::npos) << text;
  }
}

// With a script, --frame-report times the frames after the script's last command (not after
// the unscripted run's 32 s of settling) and then ends the run; a script that quits or fails
// ends it untimed.
TEST(WindowEndToEndTest, AFrameReportTimesTheFramesAfterTheScript) {
  ASSERT_FALSE(test::DeduzIzoBinary().empty());
  constexpr int kTimedFrames = 5;
  const struct {
    const char* name;
    const char* script;
    int exitCode;
    bool isTimed;
  } cases[] = {
      {"the script ends", "wait 0.5\n", 0, true},
      {"the script quits", "wait 0.5\nquit\n", 0, false},
      {"the script fails", "wait 0.5\npress NoSuchButton\n", 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempFolder folder;
    const fs::path script = folder.Path() / "lead.txt";
    std::ofstream(script) << c.script;
    const ChildResult run = RunUnderVirtualDisplay(
        {test::DeduzIzoBinary().string(), "--scene", "GamePlay", "--data-dir",
         (folder.Path() / "data").string(), "--script", script.string(), "--frame-report",
         std::to_string(kTimedFrames)},
        folder.Path());
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_EQ(test::ReportField(run.out, "ended"), "time up") << run.out;
    EXPECT_EQ(run.out.find("fps ") != std::string::npos, c.isTimed) << run.out;
    EXPECT_EQ(run.out.find("internal resolution ") != std::string::npos, c.isTimed) << run.out;
    // The script's half second, then at most the timed frames, each as long as a frame can
    // count: far from the settling time.
    double simulated = 0;
    ASSERT_EQ(std::sscanf(test::ReportField(run.out, "simulated time").c_str(), "%lf", &simulated),
              1)
        << run.out;
    EXPECT_GE(simulated, 0.5);
    EXPECT_LE(simulated, 0.5 + (kTimedFrames + 2) * kMaxFrameSeconds);
  }
}

// Runs one test of this binary again under the virtual display, where it runs for real.
void RunThisTestUnderTheDisplay(const char* testName) {
  test::TempFolder folder;
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const ChildResult run =
      RunUnderVirtualDisplay({self, std::string("--gtest_filter=") + testName}, folder.Path(),
                             {std::string(kUnderDisplayVariable) + "=1"});
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("[  PASSED  ] 1 test"), std::string::npos) << run.out << run.err;
}

void PushKey(SDL_Scancode key, bool isDown) {
  SDL_Event event{};
  event.type = isDown ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.state = isDown ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.scancode = key;
  SDL_PushEvent(&event);
}

void PushPadButton(SDL_GameControllerButton button, bool isDown) {
  SDL_Event event{};
  event.type = isDown ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  event.cbutton.button = static_cast<Uint8>(button);
  event.cbutton.state = isDown ? SDL_PRESSED : SDL_RELEASED;
  SDL_PushEvent(&event);
}

void PushPadAxis(SDL_GameControllerAxis axis, int value) {
  SDL_Event event{};
  event.type = SDL_CONTROLLERAXISMOTION;
  event.caxis.axis = static_cast<Uint8>(axis);
  event.caxis.value = static_cast<Sint16>(value);
  SDL_PushEvent(&event);
}

TEST(WindowInProcessTest, KeysWalkThePlayerAndEscapePausesTheGame) {
  if (!std::getenv(kUnderDisplayVariable)) {
    RunThisTestUnderTheDisplay("WindowInProcessTest.KeysWalkThePlayerAndEscapePausesTheGame");
    return;
  }
  test::TempFolder data;
  RunOptions options;
  options.dataDir = data.Path();
  options.isQuitAfterGiven = true;
  options.quitAfter = 4;
  OpenedSession opened = Session::Open(options);
  ASSERT_TRUE(opened.session) << opened.failure.message;

  // Standing still for a second, then W held for two, then Esc.
  Vec3 atRest, atPress;
  bool isPressed = false, isReleased = false, isEscaped = false;
  WindowRunHooks hooks;
  hooks.beforeEvents = [&](Engine& engine, double seconds) {
    const Transform* player = FindPlayer(engine);
    if (!player) return;
    if (seconds < 0.5) atRest = player->position();
    if (seconds >= 1 && !isPressed) {
      atPress = player->position();
      PushKey(SDL_SCANCODE_W, true);
      isPressed = true;
    }
    if (seconds >= 3 && !isReleased) {
      PushKey(SDL_SCANCODE_W, false);
      isReleased = true;
    }
    if (seconds >= 3.5 && !isEscaped) {
      PushKey(SDL_SCANCODE_ESCAPE, true);
      PushKey(SDL_SCANCODE_ESCAPE, false);
      isEscaped = true;
    }
  };
  const WindowRunResult result = RunWindow(opened.session->engine(), options, nullptr, hooks);
  ASSERT_TRUE(result.isOpened) << result.error;
  EXPECT_EQ(result.run.end, RunEnd::TimeUp);
  ASSERT_TRUE(isEscaped);

  const Transform* player = FindPlayer(opened.session->engine());
  ASSERT_TRUE(player);
  EXPECT_LT(GroundDistance(atRest, atPress), 0.1f);
  EXPECT_GT(GroundDistance(atPress, player->position()), 5.0f);  // about 13 m/s for 2 s
  UI_Handler* hud = UI_Handler::Instance.get();
  ASSERT_TRUE(hud);
  EXPECT_TRUE(hud->PausePanel->activeSelf());
  EXPECT_EQ(Time::timeScale(), 0);
  opened.session->Close();
}

// A script's input reaches the game through the window's source, added to the player's: its
// stick walks the player as the keys do, and the run ends with the script.
TEST(WindowInProcessTest, AScriptsStickWalksThePlayerInTheWindow) {
  if (!std::getenv(kUnderDisplayVariable)) {
    RunThisTestUnderTheDisplay("WindowInProcessTest.AScriptsStickWalksThePlayerInTheWindow");
    return;
  }
  test::TempFolder data;
  RunOptions options;
  options.dataDir = data.Path();
  options.scriptFile = "walk.txt";  // the session set up as for a script; the commands are below
  OpenedSession opened = Session::Open(options);
  ASSERT_TRUE(opened.session) << opened.failure.message;

  const ParsedScript script = ParseScript("wait 1\nhold Vertical 1 2\nwait 0.5\n");
  ASSERT_FALSE(script.error);
  Vec3 atStart;
  WindowRunHooks hooks;
  hooks.beforeEvents = [&](Engine& engine, double seconds) {
    const Transform* player = FindPlayer(engine);
    if (player && seconds < 0.5) atStart = player->position();
  };
  const WindowRunResult result =
      RunWindow(opened.session->engine(), options, nullptr, hooks, script.commands);
  ASSERT_TRUE(result.isOpened) << result.error;
  EXPECT_FALSE(result.scriptError);
  EXPECT_EQ(result.run.end, RunEnd::TimeUp);
  // The waits are the game time the window stepped: 3.5 s, each a frame at most beyond.
  EXPECT_GE(result.run.simulatedSeconds, 3.5);
  EXPECT_LE(result.run.simulatedSeconds, 3.5 + 3 * kMaxFrameSeconds);
  const Transform* player = FindPlayer(opened.session->engine());
  ASSERT_TRUE(player);
  EXPECT_GT(GroundDistance(atStart, player->position()), 5.0f);  // about 13 m/s for 2 s
  opened.session->Close();
}

// A controller's events, as SDL reports them from a pad: the left stick walks the player, X
// attacks, Y presses Buy, Start pauses.
TEST(WindowInProcessTest, AControllerWalksAttacksBuysAndPauses) {
  if (!std::getenv(kUnderDisplayVariable)) {
    RunThisTestUnderTheDisplay("WindowInProcessTest.AControllerWalksAttacksBuysAndPauses");
    return;
  }
  test::TempFolder data;
  RunOptions options;
  options.dataDir = data.Path();
  options.isQuitAfterGiven = true;
  options.quitAfter = 5;
  OpenedSession opened = Session::Open(options);
  ASSERT_TRUE(opened.session) << opened.failure.message;

  Vec3 atPush;
  int step = 0;
  bool wasAttacking = false, isBought = false;
  WindowRunHooks hooks;
  hooks.beforeEvents = [&](Engine& engine, double seconds) {
    const Transform* player = FindPlayer(engine);
    UI_Handler* hud = UI_Handler::Instance.get();
    if (!player || !hud) return;
    auto* controller = engine.FindObjectOfType<ThirdPersonController>();
    if (step == 3 && controller && controller->inputAttackBat) wasAttacking = true;
    const double at[] = {1, 3, 3.3, 3.6, 3.8, 4.2};
    if (step >= static_cast<int>(std::size(at)) || seconds < at[step]) return;
    switch (step++) {
      case 0:
        atPush = player->position();
        PushPadAxis(SDL_CONTROLLER_AXIS_LEFTY, -32767);  // pushed away from the player
        break;
      case 1:
        PushPadAxis(SDL_CONTROLLER_AXIS_LEFTY, 0);
        break;
      case 2:
        PushPadButton(SDL_CONTROLLER_BUTTON_X, true);
        break;
      case 3:
        PushPadButton(SDL_CONTROLLER_BUTTON_X, false);
        hud->ToggleBuyButton(true, [&] { isBought = true; });
        break;
      case 4:
        PushPadButton(SDL_CONTROLLER_BUTTON_Y, true);
        PushPadButton(SDL_CONTROLLER_BUTTON_Y, false);
        break;
      case 5:
        PushPadButton(SDL_CONTROLLER_BUTTON_START, true);
        PushPadButton(SDL_CONTROLLER_BUTTON_START, false);
        break;
    }
  };
  const WindowRunResult result = RunWindow(opened.session->engine(), options, nullptr, hooks);
  ASSERT_TRUE(result.isOpened) << result.error;
  EXPECT_EQ(step, 6);
  const Transform* player = FindPlayer(opened.session->engine());
  ASSERT_TRUE(player);
  EXPECT_GT(GroundDistance(atPush, player->position()), 5.0f);  // about 13 m/s for 2 s
  EXPECT_TRUE(wasAttacking);
  EXPECT_TRUE(isBought);
  UI_Handler* hud = UI_Handler::Instance.get();
  ASSERT_TRUE(hud);
  EXPECT_TRUE(hud->PausePanel->activeSelf());
  opened.session->Close();
}

// The main menu with a controller: the d-pad focuses PLAY (the screenshot shows its ring), A
// presses it and the mode choice opens; B presses its back button. With
// DEDUZIZO_FOCUS_SCREENSHOT set, the picture is also copied there.
TEST(WindowInProcessTest, AControllerNavigatesTheMainMenu) {
  if (!std::getenv(kUnderDisplayVariable)) {
    RunThisTestUnderTheDisplay("WindowInProcessTest.AControllerNavigatesTheMainMenu");
    return;
  }
  test::TempFolder data;
  RunOptions options;
  options.dataDir = data.Path();
  options.scene = "MainMenu";
  options.isSceneGiven = true;
  options.isQuitAfterGiven = true;
  options.quitAfter = 4;
  options.screenshotFile = data.Path() / "focus.png";
  options.screenshotAt = 1.6;  // between the d-pad and A
  OpenedSession opened = Session::Open(options);
  ASSERT_TRUE(opened.session) << opened.failure.message;

  auto isShown = [](Engine& engine, const char* name) {
    const GameObject* object = engine.Find(name);
    return object && object->activeInHierarchy();
  };
  int step = 0;
  bool wasModeShown = false;
  Rect play;  // where PLAY is, in screen pixels
  WindowRunHooks hooks;
  hooks.beforeEvents = [&](Engine& engine, double seconds) {
    if (step == 2 && isShown(engine, "ModeSelection")) wasModeShown = true;
    if (const GameObject* button = engine.Find("Canvas/Menu/PlayButton"))
      play = button->GetComponent<RectTransform>()->ScreenRect();
    const double at[] = {1.5, 1.7, 2.5};
    if (step >= static_cast<int>(std::size(at)) || seconds < at[step]) return;
    const SDL_GameControllerButton presses[] = {SDL_CONTROLLER_BUTTON_DPAD_DOWN,
                                                SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B};
    PushPadButton(presses[step], true);
    PushPadButton(presses[step], false);
    ++step;
  };
  const WindowRunResult result = RunWindow(opened.session->engine(), options, nullptr, hooks);
  ASSERT_TRUE(result.isOpened) << result.error;
  EXPECT_EQ(step, 3);
  EXPECT_TRUE(wasModeShown);
  Engine& engine = opened.session->engine();
  EXPECT_FALSE(isShown(engine, "ModeSelection"));
  EXPECT_TRUE(isShown(engine, "Menu"));
  opened.session->Close();

  ASSERT_TRUE(result.isScreenshotWritten) << result.screenshotError;
  if (const char* keep = std::getenv("DEDUZIZO_FOCUS_SCREENSHOT"))
    fs::copy_file(options.screenshotFile, keep, fs::copy_options::overwrite_existing);
  // The ring's yellow just outside each side of PLAY (picture rows count from the top).
  const Picture picture = ReadPng(options.screenshotFile);
  ASSERT_GT(play.width, 0);
  const int ringYellow = 255 << 16 | 214 << 8 | 10;
  const int left = static_cast<int>(play.xMin()), right = static_cast<int>(play.xMax());
  const int top = picture.height - static_cast<int>(play.yMax());
  const int bottom = picture.height - static_cast<int>(play.yMin());
  const int cx = (left + right) / 2, cy = (top + bottom) / 2;
  const struct {
    int x0, y0, x1, y1;
  } sides[] = {{left - 8, cy - 5, left, cy + 5},
               {right, cy - 5, right + 8, cy + 5},
               {cx - 5, top - 8, cx + 5, top},
               {cx - 5, bottom, cx + 5, bottom + 8}};
  for (const auto& side : sides) {
    EXPECT_TRUE(picture.Colours(side.x0, side.y0, side.x1, side.y1).contains(ringYellow))
        << side.x0 << "," << side.y0;
  }
}

// F11 and Alt+Enter switch full screen and the choice is kept; the next window opens as the
// player left it, and --fullscreen opens in full screen whatever was kept.
TEST(WindowInProcessTest, FullScreenSwitchesByKeyIsKeptAndCanBeAskedFor) {
  if (!std::getenv(kUnderDisplayVariable)) {
    RunThisTestUnderTheDisplay("WindowInProcessTest.FullScreenSwitchesByKeyIsKeptAndCanBeAskedFor");
    return;
  }
  test::TempFolder data;
  RunOptions options;
  options.dataDir = data.Path();
  options.isQuitAfterGiven = true;
  options.quitAfter = 1.5;
  OpenedSession opened = Session::Open(options);
  ASSERT_TRUE(opened.session) << opened.failure.message;
  auto isFullscreen = [] {
    return (SDL_GetWindowFlags(SDL_GL_GetCurrentWindow()) & SDL_WINDOW_FULLSCREEN) != 0;
  };

  std::vector<std::pair<bool, int>> seen;  // full screen, the kept choice, before each key
  WindowRunHooks hooks;
  hooks.beforeEvents = [&](Engine&, double seconds) {
    if (seen.size() >= 3 || seconds < 0.4 * static_cast<double>(seen.size() + 1)) return;
    seen.emplace_back(isFullscreen(), Prefs::GetInt(kFullscreenKey, -1));
    if (seen.size() == 1) {
      PushKey(SDL_SCANCODE_F11, true);
      PushKey(SDL_SCANCODE_F11, false);
    } else if (seen.size() == 2) {
      SDL_Event event{};
      event.type = SDL_KEYDOWN;
      event.key.state = SDL_PRESSED;
      event.key.keysym.scancode = SDL_SCANCODE_RETURN;
      event.key.keysym.mod = KMOD_LALT;
      SDL_PushEvent(&event);
    }
  };
  const WindowRunResult first = RunWindow(opened.session->engine(), options, nullptr, hooks);
  ASSERT_TRUE(first.isOpened) << first.error;
  EXPECT_EQ(seen, (std::vector<std::pair<bool, int>>{{false, -1}, {true, 1}, {false, 0}}));

  const struct {
    int kept;
    bool isAskedFor;
    bool isFullscreen;
  } opens[] = {{1, false, true}, {0, true, true}, {0, false, false}};
  for (const auto& open : opens) {
    Prefs::SetInt(kFullscreenKey, open.kept);
    options.isFullscreen = open.isAskedFor;
    options.quitAfter = 0.2;
    std::optional<bool> openedInFullscreen;
    hooks.beforeEvents = [&](Engine&, double) {
      if (!openedInFullscreen) openedInFullscreen = isFullscreen();
    };
    const WindowRunResult run = RunWindow(opened.session->engine(), options, nullptr, hooks);
    ASSERT_TRUE(run.isOpened) << run.error;
    EXPECT_EQ(openedInFullscreen, open.isFullscreen) << open.kept << " " << open.isAskedFor;
  }
  opened.session->Close();
}

void PushWindowEvent(Uint8 what) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = what;
  SDL_PushEvent(&event);
}

// Writes down what the game hears of going to the background and back.
struct PauseRecorder : Component {
  std::vector<bool> heard;
  void OnApplicationPause(bool paused) override { heard.push_back(paused); }
};

TEST(WindowInProcessTest, FocusAndMinimisingRaiseThePauseHooksAndClosingQuits) {
  if (!std::getenv(kUnderDisplayVariable)) {
    RunThisTestUnderTheDisplay(
        "WindowInProcessTest.FocusAndMinimisingRaiseThePauseHooksAndClosingQuits");
    return;
  }
  test::TempFolder data;
  RunOptions options;
  options.dataDir = data.Path();
  options.isQuitAfterGiven = true;
  options.quitAfter = 10;  // the close below ends it first
  OpenedSession opened = Session::Open(options);
  ASSERT_TRUE(opened.session) << opened.failure.message;
  Engine& engine = opened.session->engine();
  PauseRecorder& recorder = engine.CreateObject("PauseRecorder").AddComponent<PauseRecorder>();

  const std::pair<double, Uint8> events[] = {
      {0.5, SDL_WINDOWEVENT_FOCUS_LOST}, {1.0, SDL_WINDOWEVENT_FOCUS_GAINED},
      {1.5, SDL_WINDOWEVENT_MINIMIZED},  {2.0, SDL_WINDOWEVENT_RESTORED},
      {2.5, SDL_WINDOWEVENT_CLOSE},
  };
  size_t next = 0;
  WindowRunHooks hooks;
  hooks.beforeEvents = [&](Engine&, double seconds) {
    // While minimised the game does not step, so the run's clock waits there: restore by
    // count of frames seen since, not by the clock.
    if (next < std::size(events) && seconds >= events[next].first) {
      PushWindowEvent(events[next++].second);
    } else if (next == 3 && !recorder.heard.empty() && recorder.heard.back()) {
      PushWindowEvent(events[next++].second);
    }
  };
  const WindowRunResult result = RunWindow(engine, options, nullptr, hooks);
  ASSERT_TRUE(result.isOpened) << result.error;
  EXPECT_EQ(result.run.end, RunEnd::GameQuit);
  EXPECT_EQ(next, std::size(events));
  EXPECT_EQ(recorder.heard, (std::vector<bool>{true, false, true, false}));
  opened.session->Close();
}

// The game's keys and the on-screen layer, on the HUD alone.
class WindowGameControlsTest : public ::testing::Test {
 protected:
  void SetUp() override { Time::set_timeScale(1); }

  AudioRecording audio;  // the panels play clicks and pause the listener
  Engine engine;
  test::HudScene scene{engine};
  UI_Handler& hud = scene.hud();
  desktop::DesktopInputSource& input =
      engine.Service<InputService>().EmplaceSource<desktop::DesktopInputSource>();
  WindowGameControls controls;
};

TEST_F(WindowGameControlsTest, EPressesTheContextButtonOnShow) {
  EXPECT_FALSE(PressContextButton(hud));
  std::vector<std::string> clicked;
  hud.ToggleDeduzIzo_SellBtn(true, [&] { clicked.push_back("sell"); });
  EXPECT_TRUE(controls.HandleKeyDown(SDL_SCANCODE_E));
  hud.ToggleDeduzIzo_PickBtn(true, [&] { clicked.push_back("pick"); });
  EXPECT_TRUE(PressContextButton(hud));
  EXPECT_EQ(clicked, (std::vector<std::string>{"sell", "pick"}));
  EXPECT_FALSE(controls.HandleKeyDown(SDL_SCANCODE_Q));  // not the game's
}

// At a table the context buttons are its PLAY (sit down) and EXIT (stand up).
TEST_F(WindowGameControlsTest, TheContextButtonSitsDownAtATableAndStandsUp) {
  std::vector<std::string> clicked;
  for (const char* path : {"PlayButton", "ExitButton"}) {
    scene.Get<Button>(path).onClick.Add([&clicked, path] { clicked.push_back(path); });
  }
  scene.Object("PlayButton").SetActive(true);
  EXPECT_TRUE(PressContextButton(hud));
  scene.Object("PlayButton").SetActive(false);
  scene.Object("ExitButton").SetActive(true);
  EXPECT_TRUE(controls.HandleControllerButton(engine, SDL_CONTROLLER_BUTTON_Y));
  EXPECT_EQ(clicked, (std::vector<std::string>{"PlayButton", "ExitButton"}));
}

TEST_F(WindowGameControlsTest, EscapeOpensThePausePanelAndClosesWhatIsOpen) {
  BackKey(hud);
  EXPECT_TRUE(scene.IsShown("PausePanel"));
  EXPECT_EQ(Time::timeScale(), 0);
  BackKey(hud);
  EXPECT_FALSE(scene.IsShown("PausePanel"));
  EXPECT_EQ(Time::timeScale(), 1);
  for (const char* opener : {"SettingsButton", "BackPackButton"}) {
    ASSERT_TRUE(scene.Click(opener));
    EXPECT_EQ(Time::timeScale(), 0) << opener;
    BackKey(hud);
    EXPECT_FALSE(scene.IsShown("SettingsPanel")) << opener;
    EXPECT_FALSE(scene.IsShown("BackPackPanel")) << opener;
    EXPECT_FALSE(scene.IsShown("PausePanel")) << opener;
    EXPECT_EQ(Time::timeScale(), 1) << opener;
  }
}

// A controller's own buttons on the HUD: Y presses the context button, Start pauses, and in
// the pause panel the d-pad moves the focus, A presses the focused button and B goes back.
TEST_F(WindowGameControlsTest, AControllerPressesTheContextButtonAndFindsItsWayThroughThePause) {
  auto press = [&](SDL_GameControllerButton button) {
    return controls.HandleControllerButton(engine, button);
  };
  auto focusedName = [&]() -> std::string {
    const Button* focused = controls.focused(engine);
    return focused ? focused->gameObject().name() : "";
  };
  bool isBought = false;
  hud.ToggleBuyButton(true, [&] { isBought = true; });
  EXPECT_TRUE(press(SDL_CONTROLLER_BUTTON_Y));
  EXPECT_TRUE(isBought);
  EXPECT_FALSE(press(SDL_CONTROLLER_BUTTON_A));  // no focus: A is the input source's "Jump"
  EXPECT_FALSE(press(SDL_CONTROLLER_BUTTON_X));
  hud.ToggleBuyButton(false);

  EXPECT_TRUE(press(SDL_CONTROLLER_BUTTON_START));
  ASSERT_TRUE(scene.IsShown("PausePanel"));
  engine.RunFor(0.5);  // faded in
  // The focus goes from the top row's first button along the rows, and stays at an edge.
  const struct {
    SDL_GameControllerButton button;
    const char* focused;
  } moves[] = {
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, "ResumeButton"},  // the first focus
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, "ResumeButton"},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "SettingsButton"},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, "MenuButton"},  // two as near: the first in reading order
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "PrivacyButton"},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, "SettingsButton"},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "ControlsButton"},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "ControlsButton"},
  };
  for (const auto& move : moves) {
    EXPECT_TRUE(press(move.button));
    EXPECT_EQ(focusedName(), move.focused) << "after d-pad " << move.button;
  }
  EXPECT_TRUE(press(SDL_CONTROLLER_BUTTON_A));
  EXPECT_TRUE(scene.IsShown("PausePanel/HelpPage"));
  EXPECT_EQ(focusedName(), "");  // the page covers the focused button
  EXPECT_TRUE(press(SDL_CONTROLLER_BUTTON_DPAD_UP));
  EXPECT_EQ(focusedName(), "BackButton");  // the page's one button
  EXPECT_TRUE(press(SDL_CONTROLLER_BUTTON_B));
  EXPECT_FALSE(scene.IsShown("PausePanel/HelpPage"));
  EXPECT_EQ(focusedName(), "");  // the focused button went with the page
  EXPECT_TRUE(press(SDL_CONTROLLER_BUTTON_B));
  EXPECT_FALSE(scene.IsShown("PausePanel"));
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_TRUE(press(SDL_CONTROLLER_BUTTON_B));  // back never opens the pause panel
  EXPECT_FALSE(scene.IsShown("PausePanel"));

  // In the running game a focused HUD button is pressed once; the next A jumps again.
  scene.Object("BackPackButton").SetActive(true);
  EXPECT_TRUE(press(SDL_CONTROLLER_BUTTON_DPAD_LEFT));
  ASSERT_FALSE(focusedName().empty());
  EXPECT_TRUE(press(SDL_CONTROLLER_BUTTON_A));
  EXPECT_EQ(focusedName(), "");
}

// Esc and a controller's B close the controls page first, back to the pause panel.
TEST_F(WindowGameControlsTest, EscapeClosesTheControlsPageBeforeThePausePanel) {
  BackKey(hud);
  engine.RunFor(0.5);
  ASSERT_TRUE(scene.Click("PausePanel/Window/ControlsButton"));
  BackKey(hud);
  EXPECT_FALSE(scene.IsShown("PausePanel/HelpPage"));
  EXPECT_TRUE(scene.IsShown("PausePanel"));
  EXPECT_EQ(Time::timeScale(), 0);
  BackKey(hud);
  EXPECT_FALSE(scene.IsShown("PausePanel"));
}

TEST_F(WindowGameControlsTest, TheHudsJoystickActionButtonsAndWheelReachTheGame) {
  JorvCameraFollow& camera = engine.CreateObject("Camera").AddComponent<JorvCameraFollow>();
  const Rect stick = scene.Get<RectTransform>("PlayerControls/Joystick").ScreenRect();
  RectTransform& knob = scene.Get<RectTransform>("PlayerControls/Joystick/Knob");
  const Vec2 knobRest = knob.anchoredPosition;
  scene.Object("PlayerControls/AttackButton").SetActive(true);

  auto press = [&](Vec2 at, bool isDown) {
    SDL_Event e{};
    e.type = isDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<int>(at.x);
    e.button.y = Screen::height() - static_cast<int>(at.y);
    input.Handle(e);
  };
  auto frame = [&] {
    controls.BeforeFrame(engine, input);
    engine.Step(1.0 / 60);
    controls.AfterFrame(input);
  };

  frame();  // the areas are known from the first frame
  press(stick.center() + Vec2{stick.width / 2, 0}, true);  // the stick's right edge
  frame();
  EXPECT_NEAR(Input::GetAxisRaw("Horizontal"), 1, 0.02f);
  EXPECT_GT(knob.anchoredPosition.x, knobRest.x + 100);  // the knob under the thumb
  press(stick.center(), false);
  frame();
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0);
  EXPECT_EQ(knob.anchoredPosition, knobRest);

  // A finger on a phone's action button holds what the controller reads.
  const std::pair<const char*, const char*> actions[] = {
      {"PlayerControls/AttackButton", "AttackBat"},
      {"PlayerControls/JumpButton", "Jump"},
      {"PlayerControls/SprintButton", "Sprint"},
  };
  for (const auto& [path, inputButton] : actions) {
    SCOPED_TRACE(path);
    const Rect area = scene.Get<RectTransform>(path).ScreenRect();
    press(area.center(), true);
    frame();
    for (const auto& [_, other] : actions) EXPECT_EQ(Input::GetButton(other), other == inputButton);
    press(area.center(), false);
    frame();
    EXPECT_FALSE(Input::GetButton(inputButton));
  }
  // Seated at a table the controls are hidden, and so are their areas.
  scene.Object("PlayerControls").SetActive(false);
  frame();
  for (const auto& [path, inputButton] : actions) {
    press(scene.Get<RectTransform>(path).ScreenRect().center(), true);
    frame();
    EXPECT_FALSE(Input::GetButton(inputButton)) << path;
    press(scene.Get<RectTransform>(path).ScreenRect().center(), false);
    frame();
  }
  scene.Object("PlayerControls").SetActive(true);

  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.preciseY = 1;
  input.Handle(wheel);
  controls.BeforeFrame(engine, input);
  EXPECT_FLOAT_EQ(camera.scrollInput, 0.1f * kZoomPerWheelUnit);  // nearer by a notch
  engine.Step(1.0 / 60);
  controls.AfterFrame(input);
  EXPECT_EQ(camera.scrollInput, 0);
}

void ClickAt(Vec3 screen) {
  SDL_Event e{};
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = static_cast<int>(screen.x);
  e.button.y = Screen::height() - static_cast<int>(screen.y);
  e.type = SDL_MOUSEBUTTONDOWN;
  SDL_PushEvent(&e);
  e.type = SDL_MOUSEBUTTONUP;
  SDL_PushEvent(&e);
}

// Seated at a table, mouse clicks on chips hide the bombs and play a chip; the screenshot is
// taken while the turn pop-up shows over the boards and hearts. With
// DEDUZIZO_TABLE_SCREENSHOT set, the picture is also copied there.
TEST(WindowInProcessTest, ClicksOnChipsPlayTheTableGame) {
  if (!std::getenv(kUnderDisplayVariable)) {
    RunThisTestUnderTheDisplay("WindowInProcessTest.ClicksOnChipsPlayTheTableGame");
    return;
  }
  test::TempFolder data;
  RunOptions options;
  options.dataDir = data.Path();
  options.isQuitAfterGiven = true;
  options.quitAfter = 27;
  options.screenshotFile = data.Path() / "table.png";
  options.screenshotAt = 21.6;
  OpenedSession opened = Session::Open(options);
  ASSERT_TRUE(opened.session) << opened.failure.message;

  int bombsClicked = 0;
  double seatedAt = -1, lastClick = 0;
  Ref<Plane> played;
  WindowRunHooks hooks;
  hooks.beforeEvents = [&](Engine& engine, double seconds) {
    BoardManager* game = BoardManager::Instance.get();
    if (!game || seconds < 0.5) return;
    if (!game->IsPlayerSitting()) {
      GameObject* zone = engine.Find("TableGame_3x3/ChairZone");
      if (!zone) return;
      game->SetCurrentChair(zone->GetComponent<ChairTrigger>());
      game->SitandStart();
      return;
    }
    TableController* table = game->CurrentTable();
    Camera* camera = Camera::main();
    if (!table || !camera || seconds - lastClick < 0.3) return;
    if (game->CurrentState == GameState::TrapMaking) {
      if (seatedAt < 0) seatedAt = seconds;
      if (seconds - seatedAt < 3 || bombsClicked >= 3) return;
      ClickAt(camera->WorldToScreenPoint(table->playerBoardTiles[static_cast<size_t>(bombsClicked++)]->transform().position()));
      lastClick = seconds;
    } else if (game->CurrentState == GameState::RoundPlaying && game->currentTurn == Turn::Player &&
               game->turnPhase == TurnPhase::Playing && !played && seconds > 22.6) {
      played = table->aiBoardTiles[4];
      ClickAt(camera->WorldToScreenPoint(played->transform().position()));
      lastClick = seconds;
    }
  };
  const WindowRunResult result = RunWindow(opened.session->engine(), options, nullptr, hooks);
  ASSERT_TRUE(result.isOpened) << result.error;
  ASSERT_TRUE(result.isScreenshotWritten) << result.screenshotError;
  EXPECT_EQ(bombsClicked, 3);
  ASSERT_TRUE(played);
  EXPECT_TRUE(played->isRevealed);
  if (const char* keep = std::getenv("DEDUZIZO_TABLE_SCREENSHOT"))
    fs::copy_file(options.screenshotFile, keep, fs::copy_options::overwrite_existing);
  const Picture picture = ReadPng(options.screenshotFile);
  EXPECT_GE(picture.Colours(0, 0, picture.width, picture.height).size(), 12u);
  opened.session->Close();
}

}  // namespace
}  // namespace dz
