/*
 * Checks the per-type lists of enabled components that the engine hands out through EnabledOf. The
 * tests enable, disable, activate and destroy components, also from inside hooks and during a
 * walk, and compare the labels in list order after each change. Destroy only marks its target, so
 * a component leaves the list when Step ends the frame, not at the call. Asking for a list once
 * before the changes matters, since that is when it is made.
 */
#include "platform/core/component_lists.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace dz {
namespace {

// A listed type, a type derived from it, and an unrelated one. Hooks may run a test's
// action, to change the lists from inside enabling and disabling.
class Listed : public Component {
 public:
  std::string label;
  std::function<void(Listed&)> onEnable, onDisable;
  void OnEnable() override {
    // Calling an empty std::function throws, and most components here have no action set.
    if (onEnable) onEnable(*this);
  }
  void OnDisable() override {
    if (onDisable) onDisable(*this);
  }
};
// Shows that a list of Listed also holds types derived from it.
class DerivedListed : public Listed {};
class Unrelated : public Component {};

std::vector<std::string> Labels(const Engine& engine) {
  std::vector<std::string> labels;
  for (const Listed* c : engine.EnabledOf<Listed>()) labels.push_back(c->label);
  return labels;
}

// The label is set after AddComponent returns, so on an active object OnEnable has already run
// with an empty one.
Listed& AddListed(GameObject& go, std::string label) {
  Listed& c = go.AddComponent<Listed>();
  c.label = std::move(label);
  return c;
}

class ComponentListsTest : public ::testing::Test {
 protected:
  Engine engine;
};

TEST_F(ComponentListsTest, TheListFollowsEnablingActivityAndDestruction) {
  GameObject& parent = engine.CreateObject("parent");
  GameObject& child = engine.CreateObject("child", &parent.transform());
  GameObject& dormant = engine.CreateObject("dormant");
  dormant.SetActive(false);
  Listed& a = AddListed(parent, "a");
  AddListed(child, "b");
  child.AddComponent<Unrelated>();
  AddListed(dormant, "asleep");
  Listed& off = AddListed(parent, "off");
  off.set_enabled(false);
  AddListed(engine.CreateTemplateObject("template"), "template");
  DerivedListed& derived = parent.AddComponent<DerivedListed>();
  derived.label = "derived";

  // Made on first use from what is enabled then, in creation order.
  EXPECT_EQ(Labels(engine), (std::vector<std::string>{"a", "derived", "b"}));

  // Each step starts from the state the one before left, so the rows cannot be reordered. Enabling
  // "off" in the third row, for instance, is why it comes back with its parent in the fifth.
  const struct {
    const char* step;
    std::function<void()> act;
    std::vector<std::string> expected;
  } steps[] = {
      {"disable", [&] { a.set_enabled(false); }, {"derived", "b"}},
      {"enable again: at the end", [&] { a.set_enabled(true); }, {"derived", "b", "a"}},
      {"enable a disabled one", [&] { off.set_enabled(true); }, {"derived", "b", "a", "off"}},
      {"deactivate a parent", [&] { parent.SetActive(false); }, {}},
      {"activate it again", [&] { parent.SetActive(true); }, {"a", "off", "derived", "b"}},
      {"wake a dormant object",
       [&] { dormant.SetActive(true); },
       {"a", "off", "derived", "b", "asleep"}},
      {"add to an active object",
       [&] { AddListed(child, "new"); },
       {"a", "off", "derived", "b", "asleep", "new"}},
      {"destroy marks only",
       [&] { Destroy(child); },
       {"a", "off", "derived", "b", "asleep", "new"}},
      {"the frame ends", [&] { engine.Step(1.0 / 60); }, {"a", "off", "derived", "asleep"}},
      {"destroy a component",
       [&] {
         Destroy(off);
         engine.Step(1.0 / 60);
       },
       {"a", "derived", "asleep"}},
  };
  for (const auto& s : steps) {
    s.act();
    EXPECT_EQ(Labels(engine), s.expected) << s.step;
  }
  EXPECT_EQ(engine.EnabledOf<DerivedListed>().size(), 1u);
  EXPECT_EQ(engine.EnabledOf<DerivedListed>()[0], &derived);
}

TEST_F(ComponentListsTest, HooksThatChangeTheListsLeaveThemRight) {
  Labels(engine);  // the list exists before the changes
  GameObject& go = engine.CreateObject("go");
  // Disabled by its own OnEnable: never left listed.
  Listed& shy = go.AddComponent<Listed>();
  shy.label = "shy";
  shy.set_enabled(false);
  // The component turns itself off while it is still being enabled, so the engine must not list it
  // after the hook returns.
  shy.onEnable = [](Listed& self) { self.set_enabled(false); };
  shy.set_enabled(true);
  EXPECT_EQ(Labels(engine), std::vector<std::string>{});
  // Disabling one enables another; enabling that one destroys the first one's object.
  GameObject& other = engine.CreateObject("other");
  Listed& relay = AddListed(go, "relay");
  Listed& relayed = AddListed(other, "relayed");
  relayed.set_enabled(false);
  // Switching relay off runs a chain: its OnDisable enables relayed, whose OnEnable marks go, the
  // owner of relay. Since relayed sits on another object, it stays listed before and after the
  // frame ends.
  relay.onDisable = [&relayed](Listed&) { relayed.set_enabled(true); };
  relayed.onEnable = [&go](Listed&) { Destroy(go); };
  relay.set_enabled(false);
  EXPECT_EQ(Labels(engine), std::vector<std::string>{"relayed"});
  engine.Step(1.0 / 60);
  EXPECT_EQ(Labels(engine), std::vector<std::string>{"relayed"});
}

TEST_F(ComponentListsTest, AWalkThatDestroysVisitsEveryoneAndTheDestroyedGoAfterTheFrame) {
  std::vector<GameObject*> objects;
  for (int i = 0; i < 6; ++i) {
    objects.push_back(&engine.CreateObject("o"));
    AddListed(*objects.back(), std::to_string(i));
  }
  int visited = 0;
  // Destroying inside the loop must not shrink the list being walked. All six are visited, and 0,
  // 2 and 4 go at the end of the frame.
  for (Listed* c : engine.EnabledOf<Listed>()) {
    if (std::stoi(c->label) % 2 == 0) Destroy(c->gameObject());
    ++visited;
  }
  EXPECT_EQ(visited, 6);
  engine.Step(1.0 / 60);
  EXPECT_EQ(Labels(engine), (std::vector<std::string>{"1", "3", "5"}));
}

TEST_F(ComponentListsTest, AReusedSlotIsListedOnceAndOnlyForItsNewComponent) {
  GameObject& go = engine.CreateObject("go");
  Listed& old = AddListed(go, "old");
  // The id is copied now because the old component is gone after the step.
  const ObjectId oldId = old.Id();
  Labels(engine);
  Destroy(old);
  engine.Step(1.0 / 60);
  // Freed slots are reused first: the new component takes the old one's slot (and may take
  // its memory too), which a list keyed by address or by slot would confuse.
  Listed& reborn = AddListed(go, "new");
  // Without a reused slot the rest of the test would prove nothing.
  EXPECT_EQ(reborn.Id().index1, oldId.index1);
  // A leftover entry for the slot, or one added twice, would show up as an extra label after these
  // rounds.
  for (int i = 0; i < 3; ++i) {
    go.SetActive(false);
    go.SetActive(true);
  }
  EXPECT_EQ(Labels(engine), std::vector<std::string>{"new"});
  EXPECT_TRUE(engine.EnabledOf<Unrelated>().empty());
}

}  // namespace
}  // namespace dz
