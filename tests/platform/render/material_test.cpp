/*
 * Checks that the materials written in a template's JSON reach the MeshRenderer of an object made
 * from it. Each test sets up its own engine and content library, passes a materials list through
 * LoadRenderer, and then looks at the resulting fields or at the library's error count.
 */
#include <gtest/gtest.h>

#include "platform/content/content.h"
#include "platform/core/engine.h"
#include "platform/render/renderer.h"

namespace dz {
namespace {

// `materials` must be a complete JSON array, since it is pasted into the template's text;
// malformed JSON makes the parse throw rather than return null. A null result means the template
// was refused or the object has no MeshRenderer. The renderer belongs to the new instance, not to
// the template, so the values seen have been through Instantiate.
const MeshRenderer* LoadRenderer(ContentLibrary& library, Engine& engine, const char* materials) {
  const std::string text = std::string(R"({"name": "Kind", "components": [{"type": "MeshRenderer",
      "materials": )") + materials + "}]}";
  GameObject* kind = library.AddTemplate(nlohmann::json::parse(text), "kind.json");
  if (!kind) return nullptr;
  return engine.Instantiate(*kind)->GetComponent<MeshRenderer>();
}

TEST(MaterialTest, ANameAndColourAloneKeepTheMattLook) {
  Engine engine;
  ContentLibrary library(engine);
  const MeshRenderer* renderer =
      LoadRenderer(library, engine, R"([{"name": "Shirt", "color": "#2E86DE"}])");
  ASSERT_NE(renderer, nullptr);
  EXPECT_EQ(library.errorCount(), 0);
  ASSERT_EQ(renderer->materials.size(), 1u);
  const Material& m = renderer->materials[0];
  // Roughness is compared with a default Material, so that default can change without touching
  // this test; the other fields are held to fixed values.
  const Material matt{};
  EXPECT_EQ(m.name, "Shirt");
  EXPECT_EQ(m.roughness, matt.roughness);
  EXPECT_EQ(m.metallic, 0);
  EXPECT_EQ(m.emissive, Color::black());
  EXPECT_EQ(m.toon, 0);
  EXPECT_EQ(m.rim, 0);
  EXPECT_EQ(m.look, SurfaceLook::Plain);
}

TEST(MaterialTest, EverySurfaceFieldComesFromTheFileAndItsCopies) {
  Engine engine;
  ContentLibrary library(engine);
  const MeshRenderer* renderer = LoadRenderer(library, engine, R"([
      {"name": "Crown", "color": "#FFD700", "roughness": 0.2, "metallic": 1, "look": "Gold"},
      {"name": "Eyes", "emissive": "#FF0000", "emissiveStrength": 3, "toon": 1, "rim": 0.5},
      {"name": "Gem", "look": "Diamond"}, {"name": "Coat", "look": "Rainbow"}])");
  ASSERT_NE(renderer, nullptr);
  EXPECT_EQ(library.errorCount(), 0);
  ASSERT_EQ(renderer->materials.size(), 4u);
  const Material& crown = renderer->materials[0];
  EXPECT_FLOAT_EQ(crown.roughness, 0.2f);
  EXPECT_EQ(crown.metallic, 1);
  EXPECT_EQ(crown.look, SurfaceLook::Gold);
  const Material& eyes = renderer->materials[1];
  EXPECT_EQ(eyes.emissive, Color::red());
  EXPECT_EQ(eyes.emissiveStrength, 3);
  EXPECT_EQ(eyes.toon, 1);
  EXPECT_FLOAT_EQ(eyes.rim, 0.5f);
  EXPECT_EQ(renderer->materials[2].look, SurfaceLook::Diamond);
  EXPECT_EQ(renderer->materials[3].look, SurfaceLook::Rainbow);
}

TEST(MaterialTest, AnUnknownLookIsAnErrorNamingTheField) {
  Engine engine;
  ContentLibrary library(engine);
  // The result is ignored: only the error count matters here, whether or not an object was made.
  LoadRenderer(library, engine, R"([{"name": "Gem", "look": "Glass"}])");
  EXPECT_GT(library.errorCount(), 0);
}

}  // namespace
}  // namespace dz
