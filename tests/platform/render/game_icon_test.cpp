/*
 * Checks how an icon described in JSON becomes pixels and SVG text. ParseIconArt turns the JSON
 * into an IconArt, and that one description feeds both RasteriseIcon, whose bytes the tests sample
 * through PixelAt, and IconSvg, whose text they search. Shapes are painted in list order, so an
 * expected colour depends on the last shape covering that point. The tests draw small pictures of
 * their own, load the built-in icon.json once, and end with broken descriptions that must be
 * refused with a message pointing at the problem.
 */
#include "platform/render/game_icon.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/content/content.h"

namespace dz {
namespace {

// A 16-unit square: a blue square with rounded corners, a red circle on it, and a green
// triangle over the circle's lower half.
const nlohmann::json kArt = nlohmann::json::parse(R"({
  "viewSize": 16,
  "shapes": [
    {"rect": [0, 0, 16, 16], "radius": 6, "fill": "#0000ff"},
    {"circle": [8, 8, 4], "fill": "#FF0000"},
    {"polygon": [[4, 16], [12, 16], [8, 9]], "fill": "#00ff00"}
  ]
})");

struct Rgba {
  int r, g, b, a;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

// Reads four bytes per pixel, row by row from the top: at 32 pixels a side, (16, 12) starts at
// byte (12 * 32 + 16) * 4 = 1600. There is no bounds check, so `pixels` must be the size the image
// was drawn at, and x and y must lie below it.
Rgba PixelAt(const std::vector<uint8_t>& rgba, int pixels, int x, int y) {
  const size_t at =
      (static_cast<size_t>(y) * static_cast<size_t>(pixels) + static_cast<size_t>(x)) * 4;
  return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
}

TEST(GameIconTest, PaintsTheShapesInOrderWithRoundedCornersLeftClear) {
  std::string error;
  const std::optional<IconArt> art = ParseIconArt(kArt, error);
  ASSERT_TRUE(art) << error;
  // Drawn at twice the view's size: a pixel is half a unit.
  constexpr int kPixels = 32;
  const std::vector<uint8_t> rgba = RasteriseIcon(*art, kPixels);
  // Fatal on a mismatch, because the PixelAt calls below index the buffer unchecked.
  ASSERT_EQ(rgba.size(), size_t{kPixels * kPixels * 4});
  // A pixel's centre in view units is (x + 0.5) / 2. So (16, 12) lies at (8.25, 6.25), about 1.8
  // from the circle's centre and above the triangle's tip at y = 9, hence red. (6, 28) lies at
  // (3.25, 14.25), where the triangle only starts at x = 5, hence blue.
  const struct {
    int x, y;
    Rgba expected;
    const char* what;
  } cases[] = {
      {0, 0, {0, 0, 0, 0}, "a rounded corner"},
      {31, 31, {0, 0, 0, 0}, "the opposite rounded corner"},
      {16, 1, {0, 0, 255, 255}, "the square's straight edge"},
      {1, 16, {0, 0, 255, 255}, "the square's left edge"},
      {16, 12, {255, 0, 0, 255}, "the circle, over the square"},
      {16, 24, {0, 255, 0, 255}, "the triangle, over the circle and the square"},
      {6, 28, {0, 0, 255, 255}, "beside the triangle's base"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PixelAt(rgba, kPixels, c.x, c.y), c.expected) << c.what;
  }
  // An edge pixel is blended: partly covered, its alpha between clear and opaque.
  const int edgeAlpha = PixelAt(rgba, kPixels, 3, 3).a;  // on the corner's arc
  // The pixel's centre is (1.75, 1.75), about 6.01 from the corner's centre (6, 6) with a radius
  // of 6, so the arc runs through the pixel. Changing the radius or kPixels means picking another
  // pixel.
  EXPECT_GT(edgeAlpha, 0);
  EXPECT_LT(edgeAlpha, 255);
  // Any size is drawn from the same shapes.
  EXPECT_EQ(PixelAt(RasteriseIcon(*art, 16), 16, 8, 6), (Rgba{255, 0, 0, 255}));
}

TEST(GameIconTest, TheSvgHoldsTheSameShapes) {
  std::string error;
  const std::optional<IconArt> art = ParseIconArt(kArt, error);
  ASSERT_TRUE(art) << error;
  const std::string svg = IconSvg(*art);
  EXPECT_NE(svg.find("viewBox=\"0 0 16 16\""), std::string::npos) << svg;
  EXPECT_NE(
      svg.find("<rect x=\"0\" y=\"0\" width=\"16\" height=\"16\" rx=\"6\" fill=\"#0000ff\"/>"),
      std::string::npos)
      << svg;
  // The description says #FF0000; the SVG writes colours in lower case.
  EXPECT_NE(svg.find("<circle cx=\"8\" cy=\"8\" r=\"4\" fill=\"#ff0000\"/>"), std::string::npos)
      << svg;
  EXPECT_NE(svg.find("points=\"4,16 12,16 8,9\" fill=\"#00ff00\""), std::string::npos) << svg;
}

// The HUD's icons: a round-capped line, and a cut that clears the shapes below it but not
// those painted after it.
TEST(GameIconTest, LinesHaveRoundCapsAndCutsClearOnlyWhatLiesBelow) {
  std::string error;
  const std::optional<IconArt> art = ParseIconArt(nlohmann::json::parse(R"({
    "viewSize": 16,
    "shapes": [
      {"rect": [0, 0, 16, 8], "fill": "#ffffff"},
      {"circle": [8, 4, 4], "cut": true},
      {"circle": [8, 4, 1.5], "fill": "#ff0000"},
      {"line": [5, 12, 12, 12], "width": 4, "fill": "#00ff00"}
    ]
  })"),
                                                  error);
  ASSERT_TRUE(art) << error;
  const std::vector<uint8_t> rgba = RasteriseIcon(*art, 16);
  // One pixel is one unit here, with its centre at half units. The line's width of 4 gives a reach
  // of 2 around its ends: (4, 11) is about 0.7 from the end at (5, 12) and is painted, while (2,
  // 11) is about 2.5 away and stays clear.
  const struct {
    int x, y;
    Rgba expected;
    const char* what;
  } cases[] = {
      {1, 4, {255, 255, 255, 255}, "the rectangle beside the hole"},
      {5, 4, {0, 0, 0, 0}, "the hole"},
      {8, 4, {255, 0, 0, 255}, "a shape painted after the cut"},
      {8, 11, {0, 255, 0, 255}, "the line's middle"},
      {4, 11, {0, 255, 0, 255}, "the line's round cap, past its end"},
      {2, 11, {0, 0, 0, 0}, "beyond the cap"},
      {8, 14, {0, 0, 0, 0}, "beyond the line's width"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PixelAt(rgba, 16, c.x, c.y), c.expected) << c.what;
  }
  const std::string svg = IconSvg(*art);
  // In SVG a cut becomes a mask, and the shapes painted before it go into a group that uses the
  // mask.
  EXPECT_NE(svg.find("<mask id=\"cut0\">"), std::string::npos) << svg;
  EXPECT_NE(svg.find("stroke-linecap=\"round\""), std::string::npos) << svg;
  // The rectangle lies under the cut, the later circle does not.
  EXPECT_LT(svg.find("<g mask=\"url(#cut0)\">"), svg.find("<rect x=\"0\""));
  // The small circle must come after the group closes, or the mask would erase it too.
  EXPECT_GT(svg.find("r=\"1.5\""), svg.find("</g>"));
}

TEST(GameIconTest, TheGamesOwnIconIsDrawnOpaqueAtItsCentre) {
  const std::optional<IconArt> art = LoadIconArt(ContentPaths::BuiltIn() / "icon.json");
  ASSERT_TRUE(art);
  EXPECT_GE(art->shapes.size(), 3u);
  const std::vector<uint8_t> rgba = RasteriseIcon(*art, 48);
  EXPECT_EQ(PixelAt(rgba, 48, 24, 24).a, 255);
  EXPECT_EQ(PixelAt(rgba, 48, 0, 0).a, 0);  // the rounded square leaves its corners clear
}

TEST(GameIconTest, RefusesDescriptionsThatAreNoIcon) {
  // Each description has one thing wrong, and `problem` is a piece of text the error must contain.
  // Shapes are counted from zero, so the stray 7 in second place is reported as "shape 1".
  const struct {
    const char* json;
    const char* problem;
  } cases[] = {
      {R"([1, 2])", "JSON object"},
      {R"({"shapes": []})", "viewSize"},
      {R"({"viewSize": 0, "shapes": []})", "viewSize"},
      {R"({"viewSize": 16})", "shapes"},
      {R"({"viewSize": 16, "shapes": [{"fill": "#000000"}]})", "shape 0"},
      {R"({"viewSize": 16, "shapes": [{"circle": [1, 2], "fill": "#000000"}]})", "3 numbers"},
      {R"({"viewSize": 16, "shapes": [{"circle": [1, 2, "3"], "fill": "#000000"}]})", "circle"},
      {R"({"viewSize": 16, "shapes": [{"rect": [0, 0, 4, 4], "radius": "x", "fill": "#000000"}]})",
       "radius"},
      {R"({"viewSize": 16, "shapes": [{"polygon": [[0, 0], [1, 1]], "fill": "#000000"}]})",
       "three"},
      {R"({"viewSize": 16, "shapes": [{"polygon": [0, 0, 1, 1, 2, 0], "fill": "#000000"}]})",
       "three"},
      {R"({"viewSize": 16, "shapes": [{"circle": [1, 2, 3]}]})", "fill"},
      {R"({"viewSize": 16, "shapes": [{"circle": [1, 2, 3], "fill": "red"}]})", "fill"},
      {R"({"viewSize": 16, "shapes": [{"circle": [1, 2, 3], "fill": "#12345g"}]})", "fill"},
      {R"({"viewSize": 16, "shapes": [{"circle": [1, 2, 3], "fill": "#000000"}, 7]})", "shape 1"},
      {R"({"viewSize": 16, "shapes": [{"line": [0, 0, 4, 4], "fill": "#000000"}]})", "width"},
      {R"({"viewSize": 16, "shapes": [{"line": [0, 0, 4, 4], "width": 0, "fill": "#000000"}]})",
       "width"},
      {R"({"viewSize": 16, "shapes": [{"line": [0, 0, 4], "width": 1, "fill": "#000000"}]})",
       "4 numbers"},
      {R"({"viewSize": 16, "shapes": [{"circle": [1, 2, 3], "cut": 1}]})", "cut"},
  };
  for (const auto& c : cases) {
    // Fresh for each case, so that a message left by an earlier one cannot satisfy the search.
    std::string error;
    EXPECT_FALSE(ParseIconArt(nlohmann::json::parse(c.json), error)) << c.json;
    EXPECT_NE(error.find(c.problem), std::string::npos) << c.json << ": " << error;
  }
}

}  // namespace
}  // namespace dz
