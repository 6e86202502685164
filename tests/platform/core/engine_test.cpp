/*
 * Drives a real Engine frame by frame and checks when component hooks run, when objects die, and
 * what references, clones, transforms, scenes and services do meanwhile. HookRecorder components
 * write their hook calls into one shared journal, and many tests compare it with an exact
 * sequence. Time moves only when a test calls Step, RunFrames or RunFor. Destruction and scene
 * changes are requested first and take effect as a frame ends, so tests look at the state both
 * before and after a step.
 */
#include "platform/core/engine.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/core/component_registry.h"
#include "platform/foundation/log.h"
#include "support/hook_recorder.h"

namespace dz {
namespace {

using test::HookRecorder;
using Journal = std::vector<std::string>;

class EngineTest : public ::testing::Test {
 protected:
  // The journal is static and survives from test to test, so it has to be emptied before each one.
  void SetUp() override { HookRecorder::Clear(); }
  Journal& journal() { return HookRecorder::Journal(); }
  // An object that is already active wakes the recorder inside AddComponent, before the label is
  // set. On an inactive object the label is in place by the time Awake runs.
  HookRecorder& AddRecorder(GameObject& go, const std::string& label, bool frames = true) {
    auto& r = go.AddComponent<HookRecorder>();
    r.label = label;
    r.recordFrames = frames;
    return r;
  }
  Engine engine;
};

TEST_F(EngineTest, FrameRunsHooksInTheDocumentedOrder) {
  GameObject& go = engine.CreateObject("a");
  // Awake and OnEnable happen when the component is added to an active object; the label
  // is set afterwards, so they carry the default label.
  AddRecorder(go, "a");
  EXPECT_EQ(journal(), (Journal{"r.Awake", "r.OnEnable"}));
  journal().clear();

  engine.Step(0.02);  // exactly one fixed step
  EXPECT_EQ(journal(), (Journal{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
  journal().clear();

  engine.Step(0.01);  // less than a fixed step: no FixedUpdate this frame
  engine.Step(0.01);  // the accumulated time makes one
  EXPECT_EQ(journal(),
            (Journal{"a.Update", "a.LateUpdate", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(EngineTest, StartRunsOnceBeforeTheFirstUpdateAndWaitsWhileDisabled) {
  GameObject& go = engine.CreateObject("a");
  HookRecorder& r = AddRecorder(go, "a");
  // Disabled before any frame has run, so Start is still owed when the recorder is enabled again
  // three frames later.
  r.set_enabled(false);
  engine.RunFrames(3);
  EXPECT_EQ(r.updates, 0);
  journal().clear();
  r.set_enabled(true);
  engine.Step(1.0 / 60);
  engine.Step(1.0 / 60);
  EXPECT_EQ(std::count(journal().begin(), journal().end(), "a.Start"), 1);
  EXPECT_EQ(journal()[1], "a.Start");  // right after OnEnable, before any update
  EXPECT_EQ(r.updates, 2);
}

TEST_F(EngineTest, ComponentAddedDuringUpdateStartsNextFrame) {
  struct Spawner : Component {
    HookRecorder* made = nullptr;
    void Update() override {
      // The check limits this to one recorder; without it every frame would add another.
      if (!made) made = &gameObject().AddComponent<HookRecorder>();
    }
  };
  GameObject& go = engine.CreateObject("s");
  auto& spawner = go.AddComponent<Spawner>();
  engine.Step(1.0 / 60);
  ASSERT_NE(spawner.made, nullptr);
  EXPECT_EQ(journal(), (Journal{"r.Awake", "r.OnEnable"}));  // no Update, LateUpdate without Start
  engine.Step(1.0 / 60);
  // Entries 0 and 1 are the Awake and OnEnable of the frame before, so index 2 is the first hook
  // of the new frame.
  EXPECT_EQ(journal()[2], "r.Start");
}

TEST_F(EngineTest, DeactivatingAParentCascadesAndReactivationWakesOnce) {
  GameObject& parent = engine.CreateObject("p");
  GameObject& child = engine.CreateObject("c", &parent.transform());
  AddRecorder(parent, "p", false);
  HookRecorder& c = AddRecorder(child, "c", false);
  c.label = "c";
  journal().clear();

  // Only the parent's own flag changes. The child keeps activeSelf but is no longer active in the
  // hierarchy, so it gets OnDisable as well.
  parent.SetActive(false);
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_TRUE(child.activeSelf());
  EXPECT_EQ(journal(), (Journal{"p.OnDisable", "c.OnDisable"}));
  journal().clear();

  // The child is already off through its parent, so clearing its own flag runs no hook. It does
  // keep the child asleep when the parent returns. Awake is missing from the later entries because
  // it ran when the recorders were added.
  child.SetActive(false);
  parent.SetActive(true);
  EXPECT_EQ(journal(), (Journal{"p.OnEnable"}));  // the child stays inactive by itself
  child.SetActive(true);
  EXPECT_EQ(journal(), (Journal{"p.OnEnable", "c.OnEnable"}));
}

// A hierarchy switches on as a whole: a parent's Awake already sees its children active, as
// a base collecting its slots at creation needs.
TEST_F(EngineTest, AParentsAwakeSeesItsChildrenActive) {
  struct ChildCounter : Component {
    // Starting at -1 tells an Awake that never ran from one that found no active children.
    int activeChildren = -1;
    void Awake() override {
      activeChildren = 0;
      for (int i = 0; i < transform().childCount(); ++i) {
        activeChildren += transform().GetChild(i)->gameObject().activeInHierarchy();
      }
    }
  };
  GameObject& parent = engine.CreateObject("p");
  // While the parent is inactive, the counter's Awake is held back until both children exist. Of
  // the two, "b" is switched off by itself, so the expected count is 1.
  parent.SetActive(false);
  engine.CreateObject("a", &parent.transform());
  engine.CreateObject("b", &parent.transform()).SetActive(false);
  ChildCounter& counter = parent.AddComponent<ChildCounter>();
  parent.SetActive(true);
  EXPECT_EQ(counter.activeChildren, 1);
}

TEST_F(EngineTest, InactiveObjectAwakesOnFirstActivation) {
  GameObject& go = engine.CreateObject("a");
  go.SetActive(false);
  AddRecorder(go, "a", false);
  EXPECT_TRUE(journal().empty());
  go.SetActive(true);
  EXPECT_EQ(journal(), (Journal{"a.Awake", "a.OnEnable"}));
}

TEST_F(EngineTest, DestroyIsDeferredToTheEndOfTheFrameAndRefsGoEmpty) {
  GameObject& parent = engine.CreateObject("p");
  GameObject& child = engine.CreateObject("c", &parent.transform());
  HookRecorder& r = AddRecorder(child, "c", false);
  Ref<GameObject> parentRef(parent);
  Ref<HookRecorder> recorderRef(r);
  journal().clear();

  // Only the parent is named, yet the child and its recorder go with it. OnDisable comes before
  // OnDestroy, and no objects are left afterwards.
  Destroy(parent);
  EXPECT_TRUE(parentRef);  // still there until the frame ends
  EXPECT_TRUE(parent.IsDestroying());
  engine.Step(1.0 / 60);
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(recorderRef);
  EXPECT_EQ(recorderRef.get(), nullptr);
  EXPECT_EQ(journal(), (Journal{"c.OnDisable", "c.OnDestroy"}));
  EXPECT_EQ(engine.ObjectCount(), 0);
}

TEST_F(EngineTest, StaleRefStaysEmptyWhenItsSlotIsReused) {
  // The reference must tell apart two objects that use the same slot in turn. If it kept the slot
  // alone, it would now lead to the new object.
  Ref<GameObject> old(engine.CreateObject("old"));
  Destroy(old.get());
  engine.Step(1.0 / 60);
  GameObject& reused = engine.CreateObject("new");  // takes a freed slot
  EXPECT_FALSE(old);
  EXPECT_NE(old.get(), &reused);
  EXPECT_TRUE(Ref<GameObject>(reused));
}

TEST_F(EngineTest, DestroyedComponentGetsNoMoreUpdates) {
  struct Killer : Component {
    Ref<HookRecorder> victim;
    void Update() override { Destroy(victim.get()); }
  };
  GameObject& go = engine.CreateObject("a");
  // Added before the recorder so that its Update comes first in the frame.
  auto& killer = go.AddComponent<Killer>();
  HookRecorder& r = AddRecorder(go, "a");
  killer.victim = r;
  engine.Step(1.0 / 60);  // the killer runs first and marks the recorder
  EXPECT_FALSE(killer.victim);
  EXPECT_NE(go.GetComponent<Killer>(), nullptr);
  EXPECT_EQ(std::count(journal().begin(), journal().end(), "a.Update"), 0);
}

TEST_F(EngineTest, DelayedDestroyWaitsForScaledTime) {
  Ref<GameObject> go(engine.CreateObject("a"));
  Destroy(go.get(), 0.5f);
  // The object must outlast 0.45 seconds of its 0.5 second delay. The next 0.1 brings the total to
  // 0.55, which is past it.
  engine.RunFor(0.45);
  EXPECT_TRUE(go);
  engine.RunFor(0.1);
  EXPECT_FALSE(go);
}

struct Holder : Component {
  int count = 3;
  int runtimeOnly = 0;
  Ref<Transform> target;
  Ref<GameObject> outside;
  // Cloning copies what is declared here, so a member left out, such as runtimeOnly, starts from
  // its default in the clone.
  static void Fields(FieldList<Holder>& f) {
    f("count", &Holder::count)("target", &Holder::target)("outside", &Holder::outside);
  }
};
DZ_REGISTER_COMPONENT_NAMED(Holder, EngineTestHolder);

TEST_F(EngineTest, InstantiateClonesFieldsAndPointsInnerRefsAtTheClone) {
  // This object is outside the cloned tree and "hand" is inside it. That difference decides
  // whether a reference is kept or moved to the matching object in the clone.
  GameObject& outside = engine.CreateObject("outside");
  GameObject& proto = engine.CreateTemplateObject("proto");
  GameObject& hand = engine.CreateTemplateObject("hand", &proto.transform());
  hand.transform().set_localPosition({1, 2, 3});
  auto& h = proto.AddComponent<Holder>();
  h.count = 7;
  h.runtimeOnly = 9;
  h.target = hand.transform();
  h.outside = outside;
  AddRecorder(proto, "proto", false);
  EXPECT_TRUE(journal().empty());  // templates never wake
  // Searches by type pass over templates, so the same call at the end can find only the clone's
  // Holder.
  EXPECT_EQ(engine.FindObjectOfType<Holder>(), nullptr);

  GameObject* clone = Instantiate(proto);
  ASSERT_NE(clone, nullptr);
  auto* ch = clone->GetComponent<Holder>();
  ASSERT_NE(ch, nullptr);
  EXPECT_EQ(ch->count, 7);
  EXPECT_EQ(ch->runtimeOnly, 0);  // undeclared fields keep their defaults
  ASSERT_TRUE(ch->target);
  EXPECT_EQ(ch->target.get(), clone->transform().GetChild(0));  // the clone's own hand
  EXPECT_EQ(ch->outside.get(), &outside);                       // outer refs are kept
  EXPECT_EQ(clone->transform().GetChild(0)->localPosition(), (Vec3{1, 2, 3}));
  // The entries already carry the label "proto", so the fields are copied before the clone wakes.
  EXPECT_EQ(journal(), (Journal{"proto.Awake", "proto.OnEnable"}));  // the clone wakes at once
  EXPECT_EQ(engine.FindObjectOfType<Holder>(), ch);
}

TEST_F(EngineTest, FindSearchesActiveObjectsByNameAndPath) {
  GameObject& root = engine.CreateObject("Root");
  GameObject& a = engine.CreateObject("A", &root.transform());
  GameObject& b = engine.CreateObject("B", &a.transform());
  EXPECT_EQ(engine.Find("B"), &b);
  EXPECT_EQ(engine.Find("Root/A/B"), &b);
  EXPECT_EQ(engine.Find("A/B"), nullptr);  // a path starts at a root
  // Switching off A hides B too, since Find on the engine goes by activity in the hierarchy.
  a.SetActive(false);
  EXPECT_EQ(engine.Find("B"), nullptr);
  EXPECT_EQ(root.transform().Find("A/B"), &b.transform());  // transform lookup sees inactive
}

TEST_F(EngineTest, ComponentLookupOnParentsAndChildrenFollowsHierarchyOrder) {
  GameObject& root = engine.CreateObject("root");
  GameObject& first = engine.CreateObject("first", &root.transform());
  GameObject& second = engine.CreateObject("second", &root.transform());
  GameObject& deep = engine.CreateObject("deep", &first.transform());
  HookRecorder& inDeep = AddRecorder(deep, "deep", false);
  HookRecorder& inSecond = AddRecorder(second, "second", false);
  EXPECT_EQ(root.GetComponentInChildren<HookRecorder>(), &inDeep);  // depth first
  first.SetActive(false);
  // With "first" inactive, "deep" below it is skipped too, unless the argument asks for inactive
  // objects.
  EXPECT_EQ(root.GetComponentInChildren<HookRecorder>(), &inSecond);
  EXPECT_EQ(root.GetComponentInChildren<HookRecorder>(true), &inDeep);
  // The search upwards begins with the object itself, so it finds its own transform, not that of
  // "first".
  EXPECT_EQ(deep.GetComponentInParent<Transform>(true), &deep.transform());
  std::vector<HookRecorder*> all;
  root.GetComponentsInChildren(all, true);
  EXPECT_EQ(all, (std::vector<HookRecorder*>{&inDeep, &inSecond}));
}

TEST_F(EngineTest, ReparentingKeepsTheWorldPoseOrTheLocalOne) {
  GameObject& parent = engine.CreateObject("p");
  parent.transform().set_position({10, 0, 0});
  parent.transform().set_rotation(Quat::Euler(0, 90, 0));
  GameObject& child = engine.CreateObject("c");
  child.transform().set_position({0, 0, 1});

  child.transform().SetParent(&parent.transform(), true);
  EXPECT_TRUE(Approximately(child.transform().position(), Vec3{0, 0, 1}, 1e-4f));
  // Detaching keeps the world pose, so the child is back at (0,0,1) without rotation. The next
  // call keeps those numbers as local ones: turned by the parent they become (1,0,0), and its
  // position (10,0,0) makes that (11,0,0).
  child.transform().SetParent(nullptr);
  child.transform().SetParent(&parent.transform(), false);
  // Local (0,0,1) under a parent turned 90 degrees about up points along +X.
  EXPECT_TRUE(Approximately(child.transform().position(), Vec3{11, 0, 0}, 1e-4f));
  EXPECT_TRUE(Approximately(child.transform().forward(), Vec3::right(), 1e-4f));

  LogCapture log;
  // The child hangs under the parent at this point, so accepting the call would close a loop. The
  // parent must stay a root.
  parent.transform().SetParent(&child.transform());  // a cycle: refused
  EXPECT_EQ(parent.transform().parent(), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "own descendant"));
}

// Readers skip recomputing a world pose while its version holds, so every write that can
// move a transform must change the versions of it and everything under it.
TEST_F(EngineTest, APoseVersionChangesWithEveryWriteUpTheChainAndOnlyThen) {
  GameObject& root = engine.CreateObject("root");
  GameObject& mid = engine.CreateObject("mid");
  GameObject& leaf = engine.CreateObject("leaf");
  GameObject& other = engine.CreateObject("other");
  mid.transform().SetParent(&root.transform());
  leaf.transform().SetParent(&mid.transform());
  Transform& t = leaf.transform();

  // Most of these writes touch an ancestor, yet it is the leaf's version that is checked. The
  // order counts: the last entry puts mid back under root, which makes "other" unrelated for the
  // check after the loop.
  const std::vector<std::pair<const char*, std::function<void()>>> writes = {
      {"local position", [&] { root.transform().set_localPosition({1, 2, 3}); }},
      {"local rotation", [&] { mid.transform().set_localRotation(Quat::Euler(0, 30, 0)); }},
      {"local scale", [&] { root.transform().set_localScale({2, 2, 2}); }},
      {"local euler angles", [&] { t.set_localEulerAngles({10, 0, 0}); }},
      {"world position", [&] { mid.transform().set_position({4, 0, 0}); }},
      {"world rotation", [&] { root.transform().set_rotation(Quat::Euler(0, 0, 45)); }},
      {"translate", [&] { root.transform().Translate({0, 1, 0}); }},
      {"new parent", [&] { mid.transform().SetParent(&other.transform(), false); }},
      {"parent again", [&] { mid.transform().SetParent(&root.transform(), true); }},
  };
  for (const auto& [what, write] : writes) {
    const uint64_t before = t.poseVersion();
    write();
    EXPECT_NE(t.poseVersion(), before) << what;
  }

  // Neither reading the position nor moving an object outside the chain may change the version, or
  // readers would recompute for nothing.
  const uint64_t settled = t.poseVersion();
  (void)t.position();
  other.transform().set_position({9, 9, 9});  // not an ancestor any more
  EXPECT_EQ(t.poseVersion(), settled);
}

TEST_F(EngineTest, ApplicationPauseAndQuitReachActiveComponents) {
  GameObject& go = engine.CreateObject("a");
  AddRecorder(go, "a", false);
  GameObject& off = engine.CreateObject("off");
  AddRecorder(off, "off", false);
  off.SetActive(false);
  // Drops the wake entries and the OnDisable of "off", so the final comparison sees only pause and
  // quit calls. The inactive recorder must add nothing to it.
  journal().clear();
  bool quitRaised = false;
  engine.quitting.Add([&] { quitRaised = true; });
  engine.SetApplicationPaused(true);
  engine.SetApplicationPaused(true);  // no change, no second call
  engine.SetApplicationPaused(false);
  engine.Quit();
  engine.Quit();
  EXPECT_EQ(journal(), (Journal{"a.Pause(true)", "a.Pause(false)", "a.Quit"}));
  EXPECT_TRUE(quitRaised);
}

class SceneTest : public EngineTest {
 protected:
  void SetUp() override {
    // The base SetUp clears the journal and has to be called by hand, because this override
    // replaces it.
    EngineTest::SetUp();
    // The position in this list is the build index: Boot is 0, Menu is 1 and Game is 2.
    engine.scenes().SetBuildList({"Boot", "Menu", "Game"});
    engine.scenes().SetBuilder([this](Engine& e, const std::string& name) {
      built.push_back(name);
      e.CreateObject(name + "Root");
      return name != "Broken";
    });
  }
  std::vector<std::string> built;
};

TEST_F(SceneTest, LoadReplacesTheSceneButKeepsSurvivorsAndWaitsForTheFrameEnd) {
  ASSERT_TRUE(engine.scenes().LoadImmediately("Boot"));
  GameObject& keeper = engine.CreateObject("keeper");
  DontDestroyOnLoad(keeper);
  // A reference can be tested after the scene is gone, when a plain pointer to its root would
  // dangle.
  Ref<GameObject> bootRoot(engine.Find("BootRoot"));
  ASSERT_TRUE(bootRoot);

  SceneManager::LoadScene("Menu");
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Boot");  // not in the middle of a frame
  engine.Step(1.0 / 60);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Menu");
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
  EXPECT_FALSE(bootRoot);
  EXPECT_NE(engine.Find("keeper"), nullptr);
  EXPECT_NE(engine.Find("MenuRoot"), nullptr);
}

TEST_F(SceneTest, HeldBackAsyncLoadStopsAtNinetyPercentUntilAllowed) {
  ASSERT_TRUE(engine.scenes().LoadImmediately("Boot"));
  auto op = SceneManager::LoadSceneAsync(2);
  ASSERT_TRUE(op);
  // Set before the first frame runs, so the load cannot finish before it is held back.
  op->allowSceneActivation = false;
  int completions = 0;
  op->completed.Add([&] { ++completions; });
  // Thirty frames give the load ample time to go through if the flag were ignored. It has to wait
  // at 0.9 with Boot still active.
  engine.RunFrames(30);
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Boot");

  op->allowSceneActivation = true;
  engine.Step(1.0 / 60);
  EXPECT_TRUE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Game");
}

TEST_F(SceneTest, UnknownScenesAreRefusedWithAnError) {
  LogCapture log;
  EXPECT_EQ(SceneManager::LoadSceneAsync("Nowhere"), nullptr);
  // The list has three entries, so index 7 is out of range. With the two unknown names this makes
  // the three errors counted below.
  SceneManager::LoadScene(7);
  EXPECT_FALSE(engine.scenes().LoadImmediately("Nowhere"));
  EXPECT_EQ(log.Count("not in the build list"), 3);
}

}  // namespace
}  // namespace dz

namespace dz {
namespace {

TEST(EngineDestroyTest, ObjectsMadeUnderADoomedParentGoWithIt) {
  struct SelfDestruct : Component {
    void Awake() override { Destroy(&gameObject()); }
  };
  struct Ticker : Component {
    void Update() override {}
  };
  Engine engine;
  GameObject& parent = engine.CreateObject("p");
  // Awake runs inside this call and marks the parent at once. Everything made below it from here
  // on joins an object that is already doomed but stays usable until the frame ends.
  parent.AddComponent<SelfDestruct>();
  GameObject& child = engine.CreateObject("c", &parent.transform());
  Ref<Ticker> ticker(child.AddComponent<Ticker>());
  Ref<Ticker> late(parent.AddComponent<Ticker>());
  // The first frame frees the objects, and the second walks the update lists again, where a
  // leftover pointer would be touched.
  engine.RunFrames(2);  // under ASan: no update list keeps a freed component
  EXPECT_FALSE(ticker);
  EXPECT_FALSE(late);
  EXPECT_EQ(engine.ObjectCount(), 0);
}

}  // namespace
}  // namespace dz

namespace dz {
namespace {

struct CountingService : EngineService, EngineSystem {
  // The engine is given a plain pointer to this system, so the destructor must take it out again
  // before the memory goes.
  explicit CountingService(Engine& e) : engine(e) { engine.AddSystem(this); }
  ~CountingService() override { engine.RemoveSystem(this); }
  void FixedStep(float) override { ++steps; }
  Engine& engine;
  int steps = 0;
};

TEST(EngineServiceTest, ServiceIsMadeOnceAndOutlivesTheObjects) {
  struct UsesService : Component {
    // Runs while the engine is being torn down, so services have to be destroyed after the
    // objects.
    void OnDestroy() override { ++gameObject().engine().Service<CountingService>().steps; }
  };
  // Held by pointer so that the test decides when the engine is destroyed.
  auto engine = std::make_unique<Engine>();
  // FindService only looks and creates nothing, while the first call to Service makes the instance
  // that later calls return.
  EXPECT_EQ(engine->FindService<CountingService>(), nullptr);
  CountingService& s = engine->Service<CountingService>();
  EXPECT_EQ(&engine->Service<CountingService>(), &s);
  engine->CreateObject("a").AddComponent<UsesService>();
  // One step of 0.02 is one fixed step, so the service counts exactly 1.
  engine->Step(0.02);
  EXPECT_EQ(s.steps, 1);
  engine.reset();  // under ASan: OnDestroy still reaches the service
}

}  // namespace
}  // namespace dz
