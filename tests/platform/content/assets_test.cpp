/*
 * Checks loading templates by label: when the callbacks come, in what order, and what a handle
 * reports while loading, when done, after release and on failure. The fixture fills a library with
 * three templates and hands it to the static loader, then the tests request a label and step the
 * engine to have the results delivered. A routine can also wait on the handle, and it resumes in
 * the frame the load completes.
 */
#include "platform/content/assets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/content/content.h"
#include "platform/core/engine.h"
#include "platform/foundation/log.h"
#include "platform/core/time.h"

namespace dz {
namespace {

// Loads one label from a routine and waits for it, as the road spawner does.
class LabelLoader : public Component {
 public:
  std::vector<std::string> names;
  AssetLoadHandle handle;
  // Stays -1 until the routine gets past its wait, so the test can tell waiting from resumed.
  int resumedAtFrame = -1;

  // The label is taken by value because a coroutine keeps its own copy of such a parameter, while
  // a reference to the caller's temporary would dangle after the first suspension. The callback
  // uses this component, so it has to outlive the load.
  Routine LoadCategory(std::string label) {
    handle = Assets::LoadAssetsAsync(label, [this](GameObject& t) { names.push_back(t.name()); });
    co_await handle;
    resumedAtFrame = Time::frameCount();
  }
};

class AssetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Two templates share Category_1 with one of another label added between them, and the last
    // also carries Rare. This shows both filtering and the order of delivery.
    for (const char* file : {R"({"name": "Tung", "labels": ["Category_1"]})",
                             R"({"name": "Brr", "labels": ["Category_2"]})",
                             R"({"name": "Lirili", "labels": ["Category_1", "Rare"]})"}) {
      ASSERT_NE(library.AddTemplate(nlohmann::json::parse(file), "t.json"), nullptr);
    }
    // The library is set through a static call, not on the engine, so each test has to point the
    // loader at its own before it loads anything.
    Assets::SetLibrary(&library);
  }
  AssetLoadHandle Load(std::string_view label) {
    return Assets::LoadAssetsAsync(label, [this](GameObject& t) { delivered.push_back(t.name()); });
  }

  Engine engine;
  // Declared after the engine because it is constructed from it, and so also destroyed before it.
  ContentLibrary library{engine};
  std::vector<std::string> delivered;
};

TEST_F(AssetsTest, CallsBackOncePerTemplateOnALaterFrame) {
  engine.Step(1.0 / 60);
  AssetLoadHandle handle = Load("Category_1");
  EXPECT_EQ(handle.Status(), AssetLoadStatus::Loading);
  EXPECT_FALSE(handle.IsDone());
  EXPECT_TRUE(delivered.empty());  // never within the call
  engine.Step(1.0 / 60);
  // Both arrive in one step, in the order the templates were added.
  EXPECT_EQ(delivered, (std::vector<std::string>{"Tung", "Lirili"}));
  EXPECT_EQ(handle.Status(), AssetLoadStatus::Succeeded);
  EXPECT_EQ(handle.DeliveredCount(), 2);
  engine.RunFrames(3);
  EXPECT_EQ(delivered.size(), 2u);

  // A label no template carries succeeds with no callback.
  AssetLoadHandle none = Load("Category_9");
  engine.Step(1.0 / 60);
  EXPECT_EQ(none.Status(), AssetLoadStatus::Succeeded);
  EXPECT_EQ(none.DeliveredCount(), 0);
}

TEST_F(AssetsTest, RoutineResumesInTheFrameTheLoadCompletes) {
  LabelLoader& loader = engine.CreateObject("Spawner").AddComponent<LabelLoader>();
  engine.Step(1.0 / 60);
  const int requestFrame = Time::frameCount();
  loader.StartRoutine(loader.LoadCategory("Category_1"));
  EXPECT_EQ(loader.resumedAtFrame, -1);
  engine.Step(1.0 / 60);
  // A request made in frame n resumes the routine in frame n + 1, the same frame that brings the
  // callbacks, so the names are complete when the routine goes on.
  EXPECT_EQ(loader.resumedAtFrame, requestFrame + 1);
  EXPECT_EQ(loader.names, (std::vector<std::string>{"Tung", "Lirili"}));
  EXPECT_TRUE(loader.handle.IsDone());
}

TEST_F(AssetsTest, ReleaseStopsTheCallbacksAndLeavesTheTemplates) {
  AssetLoadHandle early = Load("Category_1");
  early.Release();
  early.Release();  // twice is safe
  EXPECT_EQ(early.Status(), AssetLoadStatus::Released);
  EXPECT_TRUE(early.IsDone());
  engine.RunFrames(2);
  EXPECT_TRUE(delivered.empty());

  // Released by its own callback: the rest do not come.
  AssetLoadHandle self;
  // The handle is captured by reference and assigned only when the call returns. That works
  // because callbacks come in a later step, by which time it refers to this load.
  self = Assets::LoadAssetsAsync("Category_1", [&](GameObject& t) {
    delivered.push_back(t.name());
    self.Release();
  });
  engine.Step(1.0 / 60);
  EXPECT_EQ(delivered, (std::vector<std::string>{"Tung"}));

  // Released after completing: the templates and the copies made from them stay.
  delivered.clear();
  AssetLoadHandle done = Load("Rare");
  engine.Step(1.0 / 60);
  ASSERT_EQ(delivered.size(), 1u);
  GameObject* copy = engine.Instantiate(*library.FindTemplate("Lirili"));
  done.Release();
  engine.RunFrames(2);
  EXPECT_NE(library.FindTemplate("Lirili"), nullptr);
  EXPECT_EQ(library.TemplatesWithLabel("Rare").size(), 1u);
  EXPECT_FALSE(copy->IsDestroying());
  AssetLoadHandle().Release();  // a default handle: nothing happens
  EXPECT_TRUE(AssetLoadHandle().IsDone());
}

TEST_F(AssetsTest, WithoutALibraryTheLoadFailsAtOnceWithOneError) {
  Assets::SetLibrary(nullptr);
  LogCapture log;
  AssetLoadHandle handle = Load("Category_1");
  // The failure shows without a step, unlike success, which takes until the next frame.
  EXPECT_EQ(handle.Status(), AssetLoadStatus::Failed);
  EXPECT_TRUE(handle.IsDone());
  engine.RunFrames(2);
  EXPECT_TRUE(delivered.empty());
  // Counted after two more frames, so the error must be logged once per load and not once per
  // frame.
  EXPECT_EQ(log.Count("no content library"), 1);
}

}  // namespace
}  // namespace dz
