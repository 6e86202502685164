/*
 * Runs a singleton component on a live engine: made on demand, duplicated, carried through a scene
 * change, and replaced after its object is destroyed. The fixture loads scene "One" before each
 * test, and stepping the engine lets pending destruction take effect before handles are read.
 */
#include "platform/core/singleton.h"

#include <gtest/gtest.h>

namespace dz {
namespace {

class Facade : public GenericSingletonClass<Facade> {};
DZ_REGISTER_COMPONENT_NAMED(Facade, SingletonTestFacade);

class SingletonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.scenes().SetBuildList({"One", "Two"});
    // The builder succeeds without creating anything, so ObjectCount sees just the objects a test
    // makes.
    engine.scenes().SetBuilder([](Engine&, const std::string&) { return true; });
    engine.scenes().LoadImmediately("One");
  }
  Engine engine;
};

TEST_F(SingletonTest, InstanceIsCreatedOnDemandNamedAfterItsType) {
  Facade* made = Facade::Instance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->gameObject().name(), "SingletonTestFacade");
  EXPECT_EQ(Facade::Instance(), made);
  EXPECT_EQ(engine.ObjectCount(), 1);
}

TEST_F(SingletonTest, ASecondInstanceDestroysItsOwnObjectAndTheFirstSurvivesSceneChanges) {
  Facade& first = engine.CreateObject("first").AddComponent<Facade>();
  Ref<GameObject> second(engine.CreateObject("second"));
  second->AddComponent<Facade>();
  engine.Step(1.0 / 60);
  EXPECT_FALSE(second);
  EXPECT_EQ(Facade::Instance(), &first);
  SceneManager::LoadScene("Two");
  engine.Step(1.0 / 60);
  EXPECT_EQ(Facade::Instance(), &first);
  EXPECT_EQ(engine.ObjectCount(), 1);
}

TEST_F(SingletonTest, ADestroyedInstanceIsReplacedByOneFoundInTheScene) {
  Ref<GameObject> first(engine.CreateObject("first"));
  first->AddComponent<Facade>();
  Destroy(first.get());
  engine.Step(1.0 / 60);
  // Asked before Instance(), which would supply a new object and hide that the old one is gone.
  EXPECT_FALSE(Facade::HasInstance());
  Facade* next = Facade::Instance();
  ASSERT_NE(next, nullptr);
  EXPECT_TRUE(Facade::HasInstance());
}

}  // namespace
}  // namespace dz
