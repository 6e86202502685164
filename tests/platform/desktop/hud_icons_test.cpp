/*
 * Checks the HUD's icons from JSON text to pixels, without opening a window. The game's own
 * icons.json is loaded and each icon rasterised to count the pixels it covers, while small inline
 * texts go to the parser alone. A parse gives either named icons, each with its list of shapes, or
 * an empty result with the reason in the error string, so the tests look at one or the other.
 */
#include "platform/desktop/hud_icons.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/content/content.h"

namespace dz::desktop {
namespace {

// Every icon the templates may name is in the game's icons.json, and each covers a fair part
// of its square without filling it: a shape that reads at a glance, not a blot or a speck.
TEST(HudIconsTest, TheGamesIconsAreAllThereAndEachReadsAsAShape) {
  const std::vector<NamedIcon> icons = LoadHudIcons(ContentPaths::BuiltIn() / "ui" / "icons.json");
  const char* const kNames[] = {"cash", "coin",   "bag",   "index", "settings", "pause", "attack",
                                "jump", "sprint", "video", "lock",  "star",     "heart", "close",
                                "play", "back",   "next",  "prev",  "check",    "bomb",  "trophy"};
  // With the lookups below this ties the file to the list: an icon added to icons.json has to be
  // added to kNames too.
  EXPECT_EQ(icons.size(), std::size(kNames));
  for (const char* name : kNames) {
    const auto icon = std::find_if(icons.begin(), icons.end(),
                                   [&](const NamedIcon& i) { return i.name == name; });
    ASSERT_NE(icon, icons.end()) << name;
    constexpr int kPixels = 32;
    const std::vector<uint8_t> rgba = RasteriseIcon(icon->art, kPixels);
    int covered = 0;
    // Every fourth byte from index 3 is a pixel's alpha, counted when it is at least about half
    // opaque. Of 1024 pixels, 103 to 767 must be covered.
    for (size_t i = 3; i < rgba.size(); i += 4) covered += rgba[i] > 127;
    EXPECT_GT(covered, kPixels * kPixels / 10) << name;
    EXPECT_LT(covered, kPixels * kPixels * 3 / 4) << name;
  }
}

// White multiplied by a tint gives the tint itself, so it is the neutral default; an explicit fill
// is kept, #808080 reading as 128 per channel.
TEST(HudIconsTest, ShapesWithoutAFillAreWhiteForTheImagesColourToTint) {
  std::string error;
  const auto icons = ParseHudIcons(nlohmann::json::parse(R"({"viewSize": 8, "icons": {
      "dot": [{"circle": [4, 4, 3]}, {"circle": [4, 4, 1], "fill": "#808080"}]}})"),
                                   error);
  ASSERT_TRUE(icons) << error;
  ASSERT_EQ(icons->size(), 1u);
  EXPECT_EQ((*icons)[0].name, "dot");
  const std::vector<IconShape>& shapes = (*icons)[0].art.shapes;
  ASSERT_EQ(shapes.size(), 2u);
  EXPECT_EQ(shapes[0].fill, (std::array<uint8_t, 3>{255, 255, 255}));
  EXPECT_EQ(shapes[1].fill, (std::array<uint8_t, 3>{128, 128, 128}));
}

// Each bad file is refused with a message naming the icon and what is wrong with it.
TEST(HudIconsTest, RefusesIconFilesNamingTheIconAndTheProblem) {
  // Each problem is a fragment the message must contain. Shapes are counted from 0, and in the
  // case with two icons the message must name "x", not the empty "ok" beside it.
  const struct {
    const char* json;
    const char* problem;
  } cases[] = {
      {R"([])", "JSON object"},
      {R"({"viewSize": 64})", "\"icons\""},
      {R"({"viewSize": 64, "icons": []})", "\"icons\""},
      {R"({"icons": {"dot": [{"circle": [4, 4, 3]}]}})", "viewSize"},
      {R"({"viewSize": 64, "icons": {"dot": {"circle": [4, 4, 3]}}})", "icon \"dot\": \"shapes\""},
      {R"({"viewSize": 64, "icons": {"dot": [{"square": [4, 4, 3]}]}})", "icon \"dot\": shape 0"},
      {R"({"viewSize": 64, "icons": {"ok": [], "x": [{"line": [0, 0, 4, 4]}]}})",
       "icon \"x\": shape 0: \"width\""},
      {R"({"viewSize": 64, "icons": {"dot": [{"circle": [4, 4, 3], "fill": "white"}]}})",
       "\"fill\""},
      {R"({"viewSize": 64, "icons": {"dot": [{"circle": [4, 4, 3], "cut": "yes"}]}})", "\"cut\""},
  };
  for (const auto& c : cases) {
    std::string error;
    // All the texts are well-formed JSON, so the refusal comes from ParseHudIcons and not from the
    // JSON library.
    EXPECT_FALSE(ParseHudIcons(nlohmann::json::parse(c.json), error)) << c.json;
    EXPECT_NE(error.find(c.problem), std::string::npos) << c.json << ": " << error;
  }
}

}  // namespace
}  // namespace dz::desktop
