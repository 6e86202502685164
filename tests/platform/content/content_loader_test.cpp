/*
 * Builds scenes and templates from JSON and checks the objects that come out, the references
 * between them and the errors for faulty input. The fixture loads an empty scene, so the objects
 * come from the JSON that each test passes to the library. Errors within an entry are logged and
 * counted while the rest still loads, whereas a file that is malformed as a whole makes the build
 * return false. A shared journal of component hooks shows what woke and when.
 */
#include "platform/content/content.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/foundation/log.h"
#include "support/hook_recorder.h"
#include "support/temp_folder.h"

namespace dz {
namespace {

using nlohmann::json;
using test::HookRecorder;

// Has one field for each kind of value a file can set: numbers, a reference to a transform, one to
// another component, one to an object or template, and a list of references.
struct Wiring : Component {
  int count = 5;  // a constructor default the file may override
  float speed = 1;
  Ref<Transform> target;
  Ref<HookRecorder> recorder;
  Ref<GameObject> prefab;
  std::vector<Ref<GameObject>> list;
  // Ties each key in the JSON to a member. A key that is not in this table is reported as an
  // unknown field.
  static void Fields(FieldList<Wiring>& f) {
    f("count", &Wiring::count)("speed", &Wiring::speed)("target", &Wiring::target)(
        "recorder", &Wiring::recorder)("prefab", &Wiring::prefab)("list", &Wiring::list);
  }
};
// Files refer to the component by this second name, so it is the one that the "type" entries below
// use.
DZ_REGISTER_COMPONENT_NAMED(Wiring, ContentTestWiring);

class ContentLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The journal is static and outlives a test, so entries from an earlier one would otherwise
    // show up in the comparison.
    HookRecorder::Clear();
    engine.scenes().SetBuildList({"Test"});
    // The builder adds nothing and only reports success, which leaves the scene loaded and empty
    // for the library to fill.
    engine.scenes().SetBuilder([](Engine&, const std::string&) { return true; });
    engine.scenes().LoadImmediately("Test");
  }
  Engine engine;
  ContentLibrary library{engine};
};

TEST_F(ContentLoaderTest, SceneFileSetsFieldsResolvesPathsAndWakesAfterBuilding) {
  // The template has a recorder of its own, so if building a template woke its components, "coin"
  // entries would turn up in the journal.
  library.AddTemplate(json::parse(R"({"name": "Coin", "labels": ["loot"],
      "components": [{"type": "HookRecorder", "label": "coin"}]})"),
                      "coin.json");
  // Hub comes first and refers to World and World/Door, which follow it in the file, so references
  // can only be resolved once all objects exist. The @ sign marks the name of a template instead
  // of a path in the scene.
  const json scene = json::parse(R"({"objects": [
    {"name": "Hub", "position": [1, 2, 3], "rotation": [0, 90, 0],
     "components": [{"type": "ContentTestWiring", "speed": 2.5, "target": "World/Door",
                     "recorder": "World", "prefab": "@Coin", "list": ["World", "World/Door"]}]},
    {"name": "World", "components": [{"type": "HookRecorder", "label": "world"}],
     "children": [{"name": "Door", "active": false}]}
  ]})");
  ASSERT_TRUE(library.BuildScene(scene, "test.json"));
  EXPECT_EQ(library.errorCount(), 0);

  auto* wiring = engine.FindObjectOfType<Wiring>();
  ASSERT_NE(wiring, nullptr);
  EXPECT_EQ(wiring->count, 5);
  EXPECT_FLOAT_EQ(wiring->speed, 2.5f);
  EXPECT_EQ(wiring->transform().position(), (Vec3{1, 2, 3}));
  // A yaw of 90 degrees turns forward, which is +z, to the right, which is +x.
  EXPECT_TRUE(Approximately(wiring->transform().forward(), Vec3::right(), 1e-5f));
  ASSERT_TRUE(wiring->target);  // resolved although the door is inactive
  EXPECT_EQ(wiring->target->gameObject().name(), "Door");
  ASSERT_TRUE(wiring->recorder);
  // The file names only the object, and the type of the field decides which of its components the
  // reference takes.
  EXPECT_EQ(wiring->recorder->label, "world");
  EXPECT_EQ(wiring->prefab.get(), library.FindTemplate("Coin"));
  ASSERT_EQ(wiring->list.size(), 2u);
  EXPECT_EQ(wiring->list[1]->name(), "Door");
  // Only the scene's recorder woke, with the file's label already set.
  EXPECT_EQ(HookRecorder::Journal(), (std::vector<std::string>{"world.Awake", "world.OnEnable"}));
  EXPECT_EQ(library.TemplatesWithLabel("loot"),
            (std::vector<GameObject*>{library.FindTemplate("Coin")}));
}

TEST_F(ContentLoaderTest, TemplateInstanceTakesOverridesAndKeepsItsInnerReferences) {
  library.AddTemplate(json::parse(R"({"name": "Box",
      "components": [{"type": "ContentTestWiring", "count": 9, "target": "Lid"}],
      "children": [{"name": "Lid", "position": [0, 1, 0]}]})"),
                      "box.json");
  ASSERT_TRUE(library.BuildScene(json::parse(R"({"objects": [
      {"template": "Box", "name": "BoxA", "position": [10, 0, 0],
       "components": [{"type": "ContentTestWiring", "speed": 4}]}]})"),
                                 "scene.json"));
  EXPECT_EQ(library.errorCount(), 0);
  GameObject* box = engine.Find("BoxA");
  ASSERT_NE(box, nullptr);
  auto* wiring = box->GetComponent<Wiring>();
  // The scene entry sets only the speed, so the count must come from the template's 9 and not from
  // the constructor's 5.
  EXPECT_EQ(wiring->count, 9);
  EXPECT_FLOAT_EQ(wiring->speed, 4);
  ASSERT_TRUE(wiring->target);
  EXPECT_EQ(wiring->target.get(), box->transform().Find("Lid"));  // the instance's own lid
  // The lid's position is local to the box: {10, 0, 0} plus {0, 1, 0} gives {10, 1, 0}.
  EXPECT_EQ(wiring->target->position(), (Vec3{10, 1, 0}));
  EXPECT_EQ(library.FindTemplate("Box")->GetComponent<Wiring>()->speed,
            1);  // the template is untouched
}

TEST_F(ContentLoaderTest, FaultyEntriesAreReportedWithTheirPlaceAndSkipped) {
  LogCapture log;
  ASSERT_TRUE(library.BuildScene(json::parse(R"({"objects": [
      {"name": "A", "components": [
        {"type": "NoSuchComponent"},
        {"type": "ContentTestWiring", "count": "many", "colour": 1, "target": "Nowhere", "recorder": "B"}]},
      {"name": "B"},
      {"template": "Missing"}]})"),
                                 "bad.json"));
  // One error each for the unknown type, the count that is text, the unknown field, the path to
  // nothing, the object without the component and the missing template. Four of them come from a
  // single component, so one bad field must not stop the check of the others.
  EXPECT_EQ(library.errorCount(), 6);
  EXPECT_TRUE(
      log.Contains(LogLevel::Error, "bad.json at 'A': unknown component type 'NoSuchComponent'"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "at 'A:ContentTestWiring': count:"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "unknown field 'colour'"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "no object at 'Nowhere'"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "'B' lacks the referenced component"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "unknown template 'Missing'"));
  EXPECT_NE(engine.Find("B"), nullptr);  // the rest of the file still loads
  // Here the object list itself is not a list, so there is no entry to skip and the whole build is
  // refused.
  EXPECT_FALSE(library.BuildScene(json::parse(R"({"objects": 3})"), "worse.json"));
}

TEST_F(ContentLoaderTest, ValuesOfTheWrongTypeAreErrorsNamingFileAndEntry) {
  // The numbers are valid JSON but do not fit their fields: 1e300 is beyond any integer type, -3e9
  // lies below the smallest 32-bit int, and layer 32 is one past the last of 31.
  const struct {
    const char* object;  // one root object of the scene
    const char* says;
  } cases[] = {
      {R"({"name": 7})", "bad.json at '': \"name\" must be a string, found number"},
      {R"({"name": ["A"], "children": [{"name": "B"}]})", "\"name\" must be a string"},
      {R"({"name": "A", "layer": 1e300})", "bad.json at 'A': \"layer\" must be a whole number"},
      {R"({"name": "A", "layer": 32})", "\"layer\" must be a whole number from 0 to 31"},
      {R"({"name": "A", "components": [{"type": "ContentTestWiring", "count": 1e300}]})",
       "at 'A:ContentTestWiring': count: expected a whole number"},
      {R"({"name": "A", "components": [{"type": "ContentTestWiring", "count": -3e9}]})",
       "count: expected a whole number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.object);
    // A new capture for every case, so a message from an earlier case cannot satisfy the check of
    // a later one.
    LogCapture log;
    EXPECT_TRUE(library.BuildScene(json::parse(std::string(R"({"objects": [)") + c.object + "]}"),
                                   "bad.json"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.says));
  }
}

TEST_F(ContentLoaderTest, ASceneFileNestedThousandsDeepIsRefused) {
  test::TempFolder root;
  std::filesystem::create_directory(root.Path() / "scenes");
  // The stream is a temporary that closes at the end of the statement, so the file is complete on
  // disk before the library loads the folder.
  std::ofstream(root.Path() / "scenes.json") << R"({"buildList": ["Deep"]})";
  std::string deep = R"({"name": "x"})";
  // Wraps the previous text in one more parent each time. A parent adds two levels of JSON, the
  // object and its list of children, so 5000 turns make about 10,000 levels.
  for (int i = 0; i < 5000; ++i) deep = R"({"name": "x", "children": [)" + deep + "]}";
  std::ofstream(root.Path() / "scenes" / "Deep.json") << R"({"objects": [)" + deep + "]}";
  // Loading the folder succeeds in spite of the deep scene file, and the refusal comes only when
  // that scene is built.
  ASSERT_TRUE(library.Load(root.Path()));
  LogCapture log;
  EXPECT_FALSE(library.BuildSceneFile("Deep"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Deep.json: nested more than"));
  // Every object in the file is called x, so finding none shows that no part of it was built
  // before the refusal.
  EXPECT_EQ(engine.Find("x"), nullptr);
}

}  // namespace
}  // namespace dz
