#include "platform/desktop/hud_renderer.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <stb_image.h>

#include <functional>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "platform/desktop/imgui_layer.h"
#include "platform/desktop/screenshot.h"
#include "platform/desktop/window.h"
#include "platform/core/engine.h"
#include "platform/foundation/log.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_test_scene.h"
#include "support/temp_folder.h"

namespace dz::desktop {
namespace {

struct Rgb {
  int r = 0, g = 0, b = 0;
};

// Three levels of slack per channel absorb rounding in the blending: half of 255 is 127.5, which
// may come back as 127 or 128.
bool Near(Rgb a, Rgb b) {
  return std::abs(a.r - b.r) <= 3 && std::abs(a.g - b.g) <= 3 && std::abs(a.b - b.b) <= 3;
}

// Red enough to be the test's red image, not its shadow or the black behind.
bool IsRed(Rgb p) { return p.r > 120 && p.g < 90 && p.b < 90; }

// The first and one past the last i in [from, to) where isIn(i) holds; {0, 0} when none does.
template <class IsIn>
std::pair<int, int> RunOf(int from, int to, IsIn isIn) {
  int first = -1, last = -1;
  for (int i = from; i < to; ++i) {
    if (!isIn(i)) continue;
    if (first < 0) first = i;
    last = i;
  }
  return first < 0 ? std::pair{0, 0} : std::pair{first, last + 1};
}

// A PNG read back, addressed as the game's screen is: origin bottom left.
struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  Rgb At(int x, int y) const {
    const size_t i = (static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) +
                      static_cast<size_t>(x)) *
                     3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
  // The red run along row y between x0 and x1, and down column x between y0 and y1.
  std::pair<int, int> RedRun(int y, int x0, int x1) const {
    return RunOf(x0, x1, [&](int x) { return IsRed(At(x, y)); });
  }
  std::pair<int, int> RedColumn(int x, int y0, int y1) const {
    return RunOf(y0, y1, [&](int y) { return IsRed(At(x, y)); });
  }
};

// The HUD drawn over black in a real window (on the tests' virtual display), saved as a
// screenshot and read back from the file.
class HudRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    window_ = Window::Open({}, error);
    // A fatal failure here ends SetUp and makes GoogleTest skip the test body, so Draw can rely on
    // both the window and the layer.
    ASSERT_TRUE(window_) << error;
    imgui_ = ImGuiLayer::Open(*window_, error);
    ASSERT_TRUE(imgui_) << error;
    // The size in pixels, which can differ from the window's nominal size on a dense display. The
    // viewport, the HUD and the screenshot use the same measure, so the tests can address pixels
    // directly.
    const WindowSize size = window_->drawableSize();
    Screen::SetSize(size.width, size.height);
  }

  Picture Draw(std::span<Selectable* const> pressed = {}) {
    const WindowSize size = window_->drawableSize();
    glViewport(0, 0, size.width, size.height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    imgui_->BeginFrame();
    drawn_ = hud_.Draw(engine, *ImGui::GetBackgroundDrawList(), imgui_->hudFonts(),
                     HudView{size.height, 1, pressed});
    imgui_->EndFrame();
    const std::filesystem::path file = folder_.Path() / "hud.png";
    std::string error;
    EXPECT_TRUE(SaveScreenshot(file, size.width, size.height, error)) << error;
    Picture picture;
    int channels = 0;
    unsigned char* pixels = stbi_load(file.c_str(), &picture.width, &picture.height, &channels, 3);
    EXPECT_TRUE(pixels) << "the PNG does not read back";
    if (pixels) {
      picture.rgb.assign(pixels, pixels + picture.width * picture.height * 3);
      stbi_image_free(pixels);
    }
    window_->Swap();
    return picture;
  }

  // x and y are the box's lower left corner within its parent. On the canvas, (100, 100) covers
  // pixels 100 to 200 both ways.
  Image& AddImage(GameObject& parent, float x, float y, Color color) {
    Image& image = test::MakeBox(engine, parent, "Image", x, y, 100, 100).AddComponent<Image>();
    image.color = color;
    return image;
  }

  test::ScreenSizeGuard screen_;
  test::TempFolder folder_;
  // Members are destroyed in reverse order, so the engine and the renderer go first, then the
  // ImGui layer, and last the window it was opened on.
  std::unique_ptr<Window> window_;
  std::unique_ptr<ImGuiLayer> imgui_;
  HudRenderer hud_;
  Engine engine;
  int drawn_ = 0;
};

TEST_F(HudRendererTest, ImagesFillTheirRectanglesAndGroupsFadeThem) {
  GameObject& canvas = test::MakePixelCanvas(engine);
  Image& bar = AddImage(canvas, 100, 100, Color::red());  // from the left, half
  bar.fillAmount = 0.5f;
  Image& gauge = AddImage(canvas, 300, 100, Color::green());  // from the top, half
  gauge.fillMethod = FillMethod::Vertical;
  // For a vertical fill, origin 1 is the top: the half that stays is y 150 to 200, so y = 175 is
  // green and y = 125 is black.
  gauge.fillOrigin = 1;
  gauge.fillAmount = 0.5f;
  Image& timer = AddImage(canvas, 500, 100, Color::white());  // a quarter turn from the bottom
  timer.fillMethod = FillMethod::Radial360;
  timer.fillAmount = 0.25f;
  GameObject& faded = test::MakeBox(engine, canvas, "Faded", 700, 100, 100, 100);
  faded.AddComponent<CanvasGroup>().alpha = 0.5f;
  // The position is relative to the faded box, so this image covers x 700 to 800. Blue at half
  // alpha over black gives about 128.
  AddImage(faded, 0, 0, Color::blue());
  AddImage(canvas, 900, 100, Color::white()).gameObject().SetActive(false);

  const Picture picture = Draw();
  // The rightmost sample is at x = 950, so a narrower picture would make the checks below
  // meaningless.
  ASSERT_GT(picture.width, 1000);
  const Rgb black{0, 0, 0};
  EXPECT_TRUE(Near(picture.At(125, 150), {255, 0, 0}));
  EXPECT_TRUE(Near(picture.At(175, 150), black));
  EXPECT_TRUE(Near(picture.At(350, 175), {0, 255, 0}));
  EXPECT_TRUE(Near(picture.At(350, 125), black));
  // Clockwise from six o'clock to nine: the lower left quarter.
  EXPECT_TRUE(Near(picture.At(520, 120), {255, 255, 255}));
  EXPECT_TRUE(Near(picture.At(580, 120), black));
  EXPECT_TRUE(Near(picture.At(520, 180), black));
  EXPECT_TRUE(Near(picture.At(750, 150), {0, 0, 128}));
  EXPECT_TRUE(Near(picture.At(950, 150), black));  // hidden
  // Four of the five images: the inactive one is not counted, nor is the group's own box, which
  // has no image.
  EXPECT_EQ(drawn_, 4);
}

TEST_F(HudRendererTest, TextIsDrawnInItsMarkupColourInsideItsRectangle) {
  GameObject& canvas = test::MakePixelCanvas(engine);
  Text& text = test::MakeBox(engine, canvas, "Label", 100, 300, 400, 100).AddComponent<Text>();
  // The first four letters take the tag's red and the rest fall back to the text's own blue, so
  // both colours must turn up.
  text.text = "<color=#FF0000>HHHH</color> HHHH";
  text.color = Color::blue();
  text.fontSize = 40;

  const Picture picture = Draw();
  int red = 0, blue = 0, outside = 0;
  // The scan goes 50 pixels beyond the label's rectangle on each side, to catch text that spills
  // over.
  for (int y = 250; y < 450; ++y) {
    for (int x = 50; x < 550; ++x) {
      const Rgb p = picture.At(x, y);
      if (p.r == 0 && p.g == 0 && p.b == 0) continue;
      const bool isInside = x >= 100 && x < 500 && y >= 300 && y < 400;
      if (!isInside) ++outside;
      // Only nearly pure colours count. Smoothed glyph edges are darker and are left out, though
      // they still count as outside when they stray.
      if (p.r > 200 && p.b < 50) ++red;
      if (p.b > 200 && p.r < 50) ++blue;
    }
  }
  EXPECT_GT(red, 100);
  EXPECT_GT(blue, 100);
  EXPECT_EQ(outside, 0);
}

// The renderer keeps each text's layout between frames: every change must still show.
TEST_F(HudRendererTest, ALabelRedrawnAfterAChangeShowsTheChange) {
  GameObject& canvas = test::MakePixelCanvas(engine);
  GameObject& box = test::MakeBox(engine, canvas, "Label", 100, 300, 400, 100);
  // A pointer rather than a reference, since the last step puts a new component in its place. The
  // steps capture it by reference and so see the replacement.
  Text* text = &box.AddComponent<Text>();
  text->fontSize = 40;
  // Pixels of the label's rectangle by their strongest channel.
  const auto count = [](const Picture& picture) {
    Rgb n;
    for (int y = 300; y < 400; ++y) {
      for (int x = 100; x < 500; ++x) {
        const Rgb p = picture.At(x, y);
        n.r += p.r > 200 && p.g < 50 && p.b < 50;
        n.g += p.g > 200 && p.r < 50 && p.b < 50;
        n.b += p.b > 200 && p.r < 50 && p.g < 50;
      }
    }
    return n;
  };
  const struct {
    const char* change;
    std::function<void()> act;
    int r, g, b;  // which colours show
  } steps[] = {
      {"first drawn", [&] { text->text = "<color=#FF0000>HHHH</color>"; }, 1, 0, 0},
      {"new markup", [&] { text->text = "<color=#0000FF>HHHH</color>"; }, 0, 0, 1},
      {"new colour",
       [&] {
         text->text = "HHHH";
         text->color = Color::green();
       },
       0, 1, 0},
      // The same object id slot, a new text parsed once, as the old one was.
      {"a new text in place of a destroyed one",
       [&] {
         // The old pointer must not be used after this. One engine step passes before the new
         // component is added.
         Destroy(*text);
         engine.Step(1.0 / 60);
         text = &box.AddComponent<Text>();
         text->fontSize = 40;
         text->text = "<color=#FF0000>HHHH</color>";
       },
       1, 0, 0},
  };
  // The steps build on each other and must run in this order. The colours that should be gone are
  // checked too: a stale layout would leave the previous step's colour above the threshold.
  for (const auto& step : steps) {
    step.act();
    const Rgb n = count(Draw());
    EXPECT_EQ(n.r > 100, step.r == 1) << step.change;
    EXPECT_EQ(n.g > 100, step.g == 1) << step.change;
    EXPECT_EQ(n.b > 100, step.b == 1) << step.change;
  }
}

// Rounded corners must not eat into a bar: along its middle it covers exactly its share, from
// whichever end it fills.
TEST_F(HudRendererTest, APartlyFilledBarCoversExactlyItsShareAlongItsMiddle) {
  GameObject& canvas = test::MakePixelCanvas(engine);
  const struct {
    FillMethod method;
    int origin;
    float fill;
    int from, to;  // the red run along the bar's middle, pixels from its start
  } cases[] = {
      {FillMethod::Horizontal, 0, 0.3f, 0, 120},   {FillMethod::Horizontal, 1, 0.3f, 280, 400},
      {FillMethod::Horizontal, 0, 0.05f, 0, 20},   {FillMethod::Horizontal, 0, 1.f, 0, 400},
      {FillMethod::Vertical, 0, 0.25f, 0, 100},    {FillMethod::Vertical, 1, 0.25f, 300, 400},
  };
  std::vector<Image*> bars;
  for (size_t i = 0; i < std::size(cases); ++i) {
    // Horizontal bars in a column on the left, vertical ones in a row on the right.
    const bool isHorizontal = cases[i].method == FillMethod::Horizontal;
    const float x = isHorizontal ? 40 : 500 + 120 * static_cast<float>(i);
    const float y = isHorizontal ? 40 + 90 * static_cast<float>(i) : 100;
    Image& bar = test::MakeBox(engine, canvas, "Bar", x, y, isHorizontal ? 400 : 60,
                               isHorizontal ? 60 : 400)
                     .AddComponent<Image>();
    bar.color = Color::red();
    bar.fillMethod = cases[i].method;
    bar.fillOrigin = cases[i].origin;
    bar.fillAmount = cases[i].fill;
    bars.push_back(&bar);
  }
  const Picture picture = Draw();
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Rect r = bars[i]->GetComponent<RectTransform>()->ScreenRect();
    const int x = static_cast<int>(r.x), y = static_cast<int>(r.y);
    const bool isHorizontal = cases[i].method == FillMethod::Horizontal;
    const auto [first, end] = isHorizontal ? picture.RedRun(y + 30, x - 10, x + 410)
                                           : picture.RedColumn(x + 30, y - 10, y + 410);
    const int start = isHorizontal ? x : y;
    EXPECT_NEAR(first - start, cases[i].from, 1) << "case " << i;
    EXPECT_NEAR(end - start, cases[i].to, 1) << "case " << i;
  }
}

// A held button shrinks about its centre, with what it holds, at once; let go and not held
// again it is drawn whole once it has eased back. A disabled one keeps its faded look.
TEST_F(HudRendererTest, AHeldButtonIsDrawnSmallerWithItsContents) {
  GameObject& canvas = test::MakePixelCanvas(engine);
  Image& body = test::MakeBox(engine, canvas, "Button", 200, 300, 400, 200).AddComponent<Image>();
  body.color = Color::red();
  Button& button = body.gameObject().AddComponent<Button>();
  AddImage(body.gameObject(), 150, 50, Color::green());  // 150..250 of the button's 400
  Image& disabled = test::MakeBox(engine, canvas, "Disabled", 800, 300, 200, 200)
                        .AddComponent<Image>();
  disabled.color = Color::white();
  disabled.gameObject().AddComponent<Button>().interactable = false;

  const Picture whole = Draw();
  Selectable* const held[] = {&button};
  const Picture pressed = Draw(held);

  const auto [wholeFirst, wholeEnd] = whole.RedRun(400, 150, 650);
  const auto [pressedFirst, pressedEnd] = pressed.RedRun(400, 150, 650);
  EXPECT_NEAR(wholeEnd - wholeFirst, 400, 2);
  const float scale = hud_.skin().pressedScale;
  ASSERT_LT(scale, 1);
  EXPECT_NEAR(pressedEnd - pressedFirst, 400 * scale, 3);
  EXPECT_NEAR((pressedFirst + pressedEnd) / 2.0, 400, 2) << "shrunk about its centre";
  // The child, 50 pixels right of the centre at full size, moves in towards it.
  const auto greenRun = [](const Picture& p) {
    return RunOf(300, 500, [&](int x) { return p.At(x, 400).g > 120 && p.At(x, 400).r < 90; });
  };
  EXPECT_NEAR(greenRun(whole).first, 350, 2);
  EXPECT_NEAR(greenRun(pressed).first, 400 - 50 * scale, 3);
  // Held, the button is darker than its colour.
  EXPECT_LT(pressed.At(400, 320).r, whole.At(400, 320).r - 20);
  // The disabled button: its colour times the faded tint, half see-through over black.
  EXPECT_TRUE(Near(whole.At(900, 330), {100, 100, 100})) << whole.At(900, 330).r;
}

TEST_F(HudRendererTest, AnIconSpriteDrawsItsIconFittedAndCentredAndAnUnknownOneNothing) {
  GameObject& canvas = test::MakePixelCanvas(engine);
  // A wide rectangle: the square icon keeps its aspect, 100 x 100 at the centre.
  Image& play = test::MakeBox(engine, canvas, "Play", 100, 300, 300, 100).AddComponent<Image>();
  play.color = Color::red();
  play.sprite = "icon:play";
  Image& unknown =
      test::MakeBox(engine, canvas, "Unknown", 600, 300, 100, 100).AddComponent<Image>();
  unknown.color = Color::red();
  unknown.sprite = "icon:no-such-icon";

  LogCapture log;
  const Picture picture = Draw();
  Draw();  // logged once, not each frame
  int redInside = 0, redBeside = 0, unknownRed = 0;
  for (int y = 290; y < 410; ++y) {
    for (int x = 90; x < 410; ++x) {
      if (!IsRed(picture.At(x, y))) continue;
      (x >= 200 && x < 300 ? redInside : redBeside) += 1;
    }
    for (int x = 590; x < 710; ++x) unknownRed += IsRed(picture.At(x, y));
  }
  EXPECT_GT(redInside, 1800);  // the triangle covers a fifth of its square
  EXPECT_EQ(redBeside, 0);
  EXPECT_TRUE(IsRed(picture.At(245, 350))) << "the play triangle covers the centre";
  EXPECT_FALSE(IsRed(picture.At(210, 390))) << "but not the square's corner";
  EXPECT_EQ(unknownRed, 0);
  EXPECT_EQ(log.Count("no-such-icon"), 1);
  EXPECT_EQ(drawn_, 1);
}

}  // namespace
}  // namespace dz::desktop
