/*
 * Checks ParseHudSkin from both sides: the built-in skin file has to parse into plausible values,
 * and damaged input has to be refused with an error that contains an expected fragment. Apart from
 * a bare array, the damaged skins come from SkinWith, which rereads the same file and alters one
 * key, so a refusal can be put down to that key. The rest of the message's wording is left open.
 */
#include "platform/desktop/hud_skin.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/content/content.h"
#include "platform/content/json.h"

namespace dz::desktop {
namespace {

// The game's own skin, with one key changed (or removed, for a null value).
nlohmann::json SkinWith(const nlohmann::json::json_pointer& key, const nlohmann::json& value) {
  // A failed read is recorded by EXPECT, since gtest's ASSERT macros cannot be used in a function
  // that returns a value; the helper then carries on from an empty object.
  std::optional<nlohmann::json> skin = ReadJsonFile(ContentPaths::BuiltIn() / "ui" / "skin.json");
  EXPECT_TRUE(skin);
  nlohmann::json j = skin.value_or(nlohmann::json::object());
  if (value.is_null()) {
    // For /palette/shadow this erases "shadow" from the object at /palette; for /palette the
    // parent is the document root. Null means removal here, so a key holding an explicit null
    // cannot be built this way.
    j[key.parent_pointer()].erase(key.back());
  } else {
    j[key] = value;
  }
  return j;
}

TEST(HudSkinTest, TheGamesSkinReadsWithItsPaletteAndItsPress) {
  std::string error;
  std::optional<nlohmann::json> j = ReadJsonFile(ContentPaths::BuiltIn() / "ui" / "skin.json");
  ASSERT_TRUE(j);
  const std::optional<HudSkin> skin = ParseHudSkin(*j, error);
  ASSERT_TRUE(skin) << error;
  EXPECT_LT(skin->pressedScale, 1);
  EXPECT_GT(skin->buttonRadius, 0);
  EXPECT_GT(skin->palette.shadow.a, 0);
  EXPECT_LT(skin->palette.shadow.a, 1);  // a shadow that hides what lies under it is no shadow
  // Compared exactly, so this depends on the skin file giving its text colour full red.
  EXPECT_EQ(skin->palette.text.r, 1);
}

// Each bad skin is refused with a message naming what is wrong.
TEST(HudSkinTest, RefusesSkinsThatCannotBeDrawnNamingTheKey) {
  using P = nlohmann::json::json_pointer;
  const struct {
    nlohmann::json skin;
    const char* problem;
  } cases[] = {
      {nlohmann::json::array(), "JSON object"},
      {SkinWith(P("/palette"), nullptr), "\"palette\""},
      {SkinWith(P("/palette"), "#FFFFFF"), "\"palette\""},
      {SkinWith(P("/palette/shadow"), nullptr), "\"shadow\""},
      {SkinWith(P("/palette/primary"), "blue"), "\"primary\""},
      {SkinWith(P("/palette/accent"), "#FFC23"), "\"accent\""},
      {SkinWith(P("/palette/text"), 16777215), "\"text\""},
      {SkinWith(P("/buttonRadius"), nullptr), "\"buttonRadius\""},
      {SkinWith(P("/buttonRadius"), -1), "\"buttonRadius\""},
      {SkinWith(P("/panelRadius"), "18"), "\"panelRadius\""},
      {SkinWith(P("/pressedScale"), 1.2), "\"pressedScale\""},
      {SkinWith(P("/pressedScale"), 0.2), "\"pressedScale\""},
      {SkinWith(P("/pressedDarken"), 2), "\"pressedDarken\""},
      {SkinWith(P("/highlight"), -0.1), "\"highlight\""},
      {SkinWith(P("/releaseSeconds"), 30), "\"releaseSeconds\""},
      {SkinWith(P("/shadowOffset"), nlohmann::json::array({0})), "\"shadowOffset\""},
      {SkinWith(P("/shadowOffset"), nlohmann::json::array({0, "x"})), "\"shadowOffset\""},
      {SkinWith(P("/shadowOffset"), nlohmann::json::array({0, 1e9})), "\"shadowOffset\""},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseHudSkin(c.skin, error)) << c.problem;
    // The fragments for keys include their quotation marks, so a longer key that merely contains
    // the name does not match.
    EXPECT_NE(error.find(c.problem), std::string::npos) << c.problem << ": " << error;
  }
}

}  // namespace
}  // namespace dz::desktop
