/*
 * Checks how a window is sized, paced and opened. Sizing and pacing are pure calculations, tested
 * as tables of input and expected result. The full-screen and icon tests open real windows through
 * SDL and end early, with the error text, if none can be opened.
 */
#include "platform/desktop/window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/desktop/frame_pacing.h"

namespace dz::desktop {
namespace {

TEST(WindowTest, FitInsideKeepsTheAspectAndNeverGrows) {
  // One scale serves both sides and fractions are cut off: 2400 into 1728 is 0.72, and 1080 * 0.72
  // = 777.6 gives 777. Where the height decides, 1280 * 100 / 720 = 177.7 gives 177. In a 1 x 1
  // room the height would come to 0.45, so it is held at 1.
  const struct {
    WindowSize wanted, room, fitted;
  } cases[] = {
      {{1280, 720}, {1728, 972}, {1280, 720}},   // fits already
      {{2400, 1080}, {1728, 972}, {1728, 777}},  // the phone, on a 1920 x 1080 desktop
      {{2400, 1080}, {900, 1600}, {900, 405}},
      {{1280, 720}, {1280, 100}, {177, 100}},  // the height decides
      {{1280, 720}, {0, 0}, {1280, 720}},      // no usable area known
      {{2400, 1080}, {1, 1}, {1, 1}},          // never below a pixel
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FitInside(c.wanted, c.room), c.fitted) << c.wanted.width << " in " << c.room.width;
  }
}

TEST(WindowTest, FullScreenIsSwitchedBothWaysAndCanBeWhereTheWindowOpens) {
  std::string error;
  WindowSettings settings;
  settings.size = {640, 360};
  std::unique_ptr<Window> window = Window::Open(settings, error);
  ASSERT_TRUE(window) << error;
  EXPECT_FALSE(window->isFullscreen());
  EXPECT_TRUE(window->SetFullscreen(true));
  EXPECT_TRUE(window->isFullscreen());
  EXPECT_TRUE(window->SetFullscreen(false));
  EXPECT_FALSE(window->isFullscreen());
  // Closed before the next one opens: an assignment alone would run Open first, with the old
  // window still alive.
  window.reset();

  settings.isFullscreen = true;
  window = Window::Open(settings, error);
  ASSERT_TRUE(window) << error;
  EXPECT_TRUE(window->isFullscreen());
}

TEST(WindowTest, FramesArePacedAsTheGameAsks) {
  const struct {
    int target, vSync, displayHz;
    bool isRefused;
    // Either the swap interval or the seconds between frames is set, and the other is 0. A refused
    // interval of 2 at 60 Hz becomes 2 / 60 s, the same 30 frames a second kept by time instead.
    FramePacing pacing;
  } cases[] = {
      {60, 0, 144, false, {0, 1.0 / 60}},
      {-1, 0, 144, false, {0, 1.0 / 144}},  // the platform's default: the display's rate
      {-1, 0, 0, false, {0, 1.0 / 60}},     // ... 60 Hz when unknown
      {30, 1, 60, false, {1, 0}},           // vertical sync overrides the target
      {30, 2, 60, false, {2, 0}},
      {30, 9, 60, false, {kMaxSwapInterval, 0}},
      {30, 2, 60, true, {0, 2.0 / 60}},  // the driver refused: spaced by refreshes
      {5000, 0, 60, false, {0, 1.0 / kMaxTargetFrameRate}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PaceFrames(c.target, c.vSync, c.displayHz, c.isRefused), c.pacing)
        << c.target << " fps, vsync " << c.vSync;
  }
}

TEST(WindowTest, ShowsTheGamesIconAndName) {
  const struct {
    std::filesystem::path iconFile;
    bool hasIcon;
  } cases[] = {
      {"", true},  // the content folder's icon.json
      {"/nonexistent/icon.json", false},
  };
  for (const auto& c : cases) {
    WindowSettings settings;
    settings.iconFile = c.iconFile;
    std::string error;
    const std::unique_ptr<Window> window = Window::Open(settings, error);
    // An icon that cannot be loaded must not keep the window from opening; only hasIcon() tells
    // the difference.
    ASSERT_TRUE(window) << error;
    EXPECT_EQ(window->hasIcon(), c.hasIcon) << c.iconFile;
    EXPECT_STREQ(SDL_GetWindowTitle(window->sdlWindow()), "DeduzIzo");
  }
}

}  // namespace
}  // namespace dz::desktop
