/*
 * Follows an Outline from JSON text to a template to an instantiated copy, then checks what makes
 * it show. Showing needs the component enabled, its object active and a width that is not zero, so
 * the test changes these one at a time.
 */
#include "platform/render/outline.h"

#include <gtest/gtest.h>

#include "platform/content/content.h"
#include "platform/core/engine.h"

namespace dz {
namespace {

TEST(OutlineTest, FieldsComeFromTheFileAndTheFlagsDecideWhetherItShows) {
  Engine engine;
  ContentLibrary library(engine);
  GameObject* kind = library.AddTemplate(nlohmann::json::parse(R"({"name": "DeduzIzo",
      "components": [{"type": "Outline", "enabled": false, "OutlineColor": "#00FF00", "OutlineWidth": 4}]})"),
                                         "deduzizo.json");
  ASSERT_NE(kind, nullptr);
  EXPECT_EQ(library.errorCount(), 0);
  GameObject* copy = engine.Instantiate(*kind);
  Outline* outline = copy->GetComponent<Outline>();
  ASSERT_NE(outline, nullptr);
  EXPECT_EQ(outline->OutlineColor, Color::green());
  EXPECT_EQ(outline->OutlineWidth, 4);
  EXPECT_FALSE(outline->IsShown());

  outline->OutlineColor = Color::red();
  outline->set_enabled(true);
  EXPECT_TRUE(outline->IsShown());
  copy->SetActive(false);
  EXPECT_FALSE(outline->IsShown());
  copy->SetActive(true);
  // The object is active again here, so the zero width alone hides the outline.
  outline->OutlineWidth = 0;
  EXPECT_FALSE(outline->IsShown());
}

}  // namespace
}  // namespace dz
