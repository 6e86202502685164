#include "flow/index_panel.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/core/engine.h"

namespace dz {
namespace {

// The index opens on the default tier; each tab shows its page and only its highlight.
TEST(IndexPanelTest, EachTabShowsItsPageAndOnlyItsHighlight) {
  Engine engine;
  GameObject& root = engine.CreateObject("Index");
  auto& panel = root.AddComponent<IndexPanel_deduzIzo>();
  Ref<GameObject>* pages[] = {&panel.DefaultPanel, &panel.GoldPanel, &panel.DiamondPanel, &panel.RainbowPanel};
  Ref<GameObject>* tabs[] = {&panel.Selected_Default, &panel.Selected_Gold, &panel.Selected_Diamond,
                             &panel.Selected_Rainbow};
  for (int i = 0; i < 4; ++i) {
    *pages[i] = Ref<GameObject>(engine.CreateObject("Page", &root.transform()));
    *tabs[i] = Ref<GameObject>(engine.CreateObject("Tab", &root.transform()));
  }
  engine.Step(1.0 / 60);  // Start: the default tier
  const std::function<void()> show[] = {[&] { panel.ShowDefault(); }, [&] { panel.ShowGold(); },
                                        [&] { panel.ShowDiamond(); }, [&] { panel.ShowRainbow(); }};
  for (int tier = -1; tier < 4; ++tier) {
    SCOPED_TRACE(tier);
    if (tier >= 0) show[tier]();
    const int shown = tier < 0 ? 0 : tier;
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ((*pages[i])->activeSelf(), i == shown);
      EXPECT_EQ((*tabs[i])->activeSelf(), i == shown);
    }
  }
}

}  // namespace
}  // namespace dz
