#include "flow/index_panel.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "economy/deduzizo_controller.h"
#include "economy/money_format.h"
#include "flow/menu_test_scene.h"
#include "platform/content/assets.h"
#include "platform/content/content.h"
#include "platform/render/creature_look.h"
#include "platform/ui/model_preview.h"
#include "flow/hud_test_scene.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/ui/raycast.h"
#include "platform/ui/rect_transform.h"
#include "support/audio_recording.h"
#include "platform/ui/ui_test_scene.h"

namespace dz {
namespace {

// The index opens on the default tier; each tab shows its page and only its highlight.
TEST(IndexPanelTest, EachTabShowsItsPageAndOnlyItsHighlight) {
  Engine engine;
  GameObject& root = engine.CreateObject("Index");
  auto& panel = root.AddComponent<IndexPanel_deduzIzo>();
  // These arrays point at the panel's own fields, so the loop below wires the component itself and
  // later reads go through the same references. Both follow the order of the calls in `show`.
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
  // Pass -1 calls no method and checks what Start left behind, expecting index 0. Pass 0 then
  // selects the default tier while it is already showing.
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

// The HUD's index: its button opens it without stopping the game, and its pages list every
// catalogue kind once, under the kind's tier, with the kind's income.
class HudIndexTest : public ::testing::Test {
 protected:
  // Positions must match the numeric values of the catalogue's tier, which a test below compares
  // with this index. The names are also spliced into object paths.
  static constexpr const char* kTiers[] = {"Default", "Gold", "Diamond", "Rainbow"};
  AudioRecording audio;
  Engine engine;
  // Built from `engine`, so it must stay declared after it: members are constructed in declaration
  // order and destroyed in reverse.
  test::HudScene scene{engine};

  // Thirty steps of 1/60 make half a second. A failed ASSERT here returns from this helper only;
  // the calling test carries on.
  void Open() {
    ASSERT_TRUE(scene.Click("IndexButton"));
    for (int i = 0; i < 30; ++i) engine.Step(1.0 / 60);  // the panel starts and slides in
    ASSERT_TRUE(scene.IsShown("IndexPanel"));
  }
  IndexPanel_deduzIzo& index() { return scene.Get<IndexPanel_deduzIzo>("IndexPanel"); }
  // Returns the panel's own list, not a copy. `tier` must be 0 to 3; it is not range-checked.
  const std::vector<Ref<DeduzIzo_UiData>>& Rows(int tier) {
    IndexPanel_deduzIzo& p = index();
    const std::vector<Ref<DeduzIzo_UiData>>* rows[] = {&p.Default_DeduzIzos, &p.Gold_DeduzIzos,
                                                        &p.Diamond_DeduzIzos, &p.Rainbow_DeduzIzos};
    return *rows[tier];
  }
  // Tier 1 gives "IndexPanel/Tabs/GoldTab".
  std::string TabPath(int tier) { return std::string("IndexPanel/Tabs/") + kTiers[tier] + "Tab"; }
};

TEST_F(HudIndexTest, OpeningListsEveryCatalogueKindUnderItsTier) {
  Open();
  EXPECT_EQ(Time::timeScale(), 1.0f);
  // Display names identify the kinds. A set alone would hide a repeated row, so each insert is
  // also checked for being new.
  std::set<std::string> listed;
  int lockedRows = 0;
  for (int tier = 0; tier < 4; ++tier) {
    for (const Ref<DeduzIzo_UiData>& row : Rows(tier)) {
      ASSERT_TRUE(row && row->DeduzizoData && row->Income_txt && row->Lock);
      const DeduzIzoData& kind = *row->DeduzizoData;
      EXPECT_EQ(static_cast<int>(kind.tier), tier) << kind.displayName;
      EXPECT_TRUE(listed.insert(kind.displayName).second) << kind.displayName << " twice";
      // The expected text goes through FormatMoney too, so this checks the figure and the suffix,
      // not how the formatter rounds.
      EXPECT_EQ(row->Income_txt->text,
                FormatMoney(static_cast<float>(kind.moneyGeneratedPerSecond)) + "/SEC");
      lockedRows += row->Lock->activeSelf();
    }
  }
  std::set<std::string> catalogue;
  for (const DeduzIzoDataRef& kind : DeduzIzoCatalogue::All()) catalogue.insert(kind->displayName);
  // Equality catches both a catalogue kind with no row and a row whose kind is not in the
  // catalogue.
  EXPECT_EQ(listed, catalogue);
  EXPECT_GT(lockedRows, 0);  // both looks are shown
  EXPECT_LT(lockedRows, static_cast<int>(listed.size()));

  // Starts away from the default page, so the first click has to change something, and ends by
  // returning to it.
  for (int tier : {2, 1, 3, 0}) {  // each tab button shows its page
    ASSERT_TRUE(scene.Click(TabPath(tier)));
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(scene.IsShown(std::string("IndexPanel/Pages/") + kTiers[i] + "Page"), i == tier);
    }
  }
  ASSERT_TRUE(scene.Click("IndexPanel/CloseButton"));
  EXPECT_FALSE(scene.IsShown("IndexPanel"));
}

// Every row's portrait, in its icon's frame, is its own kind's model, painted once; dark
// while the row shows locked.
TEST(IndexPortraitsTest, EachRowShowsItsKindsModelOnceAndDarkWhileLocked) {
  test::ShippedGame game{"GamePlay"};
  game.Object("Canvas/IndexPanel").SetActive(true);
  game.RunFor(0.1);
  auto& index = game.Get<IndexPanel_deduzIzo>("Canvas/IndexPanel");
  const ContentLibrary* library = game.engine().FindService<AssetLoader>()->library();
  ASSERT_NE(library, nullptr);
  int rows = 0;
  for (const auto* tier : {&index.Default_DeduzIzos, &index.Gold_DeduzIzos,
                           &index.Diamond_DeduzIzos, &index.Rainbow_DeduzIzos}) {
    for (const Ref<DeduzIzo_UiData>& row : *tier) {
      ++rows;
      ASSERT_TRUE(row && row->Portrait && row->DeduzIzoIcon && row->Lock);
      const ModelPreview& portrait = *row->Portrait;
      SCOPED_TRACE(portrait.model);
      EXPECT_TRUE(portrait.renderOnce);
      EXPECT_EQ(portrait.turnSpeed, 0);
      EXPECT_EQ(portrait.silhouette, row->Lock->activeSelf());
      EXPECT_EQ(portrait.transform().parent(), &row->DeduzIzoIcon->transform());
      // `model` is a template name, optionally followed by a path inside it: "A/B/C" means object
      // "B/C" of template "A". Without a slash, `find` gives npos, `substr` keeps the whole
      // string, and the template's root is the model.
      const size_t slash = portrait.model.find('/');
      const GameObject* kind = library->FindTemplate(portrait.model.substr(0, slash));
      ASSERT_NE(kind, nullptr);
      const auto* controller = kind->GetComponent<DeduzIzoController>();
      ASSERT_TRUE(controller && controller->deduzIzoStats);
      EXPECT_EQ(controller->deduzIzoStats->displayName, row->DeduzizoData->displayName);
      const Transform* model =
          slash == std::string::npos ? &kind->transform() : kind->transform().Find(portrait.model.substr(slash + 1));
      ASSERT_NE(model, nullptr);
      EXPECT_NE(model->gameObject().GetComponent<CreatureLook>(), nullptr);
    }
  }
  // Without this count, empty lists would skip the loop and pass.
  EXPECT_EQ(rows, static_cast<int>(DeduzIzoCatalogue::All().size()));
}

// On landscape phone screens the tabs, the close button and each page's rows lie on the
// screen apart from each other, and the buttons take their own taps.
TEST_F(HudIndexTest, LandscapeLayoutKeepsTabsAndRowsApartAndTappable) {
  Open();
  test::ScreenSizeGuard screenGuard;
  for (const auto& [width, height] : {std::pair{2400, 1080}, {1920, 1080}, {1280, 720}}) {
    for (int tier = 0; tier < 4; ++tier) {
      SCOPED_TRACE(testing::Message() << width << "x" << height << " " << kTiers[tier]);
      Screen::SetSize(width, height);
      ASSERT_TRUE(scene.Click(TabPath(tier)));
      // Only the open tier's rows join the tabs and the close button, since the other pages are
      // hidden at that moment.
      std::vector<GameObject*> parts{&scene.Object("IndexPanel/CloseButton")};
      for (int i = 0; i < 4; ++i) parts.push_back(&scene.Object(TabPath(i)));
      for (const Ref<DeduzIzo_UiData>& row : Rows(tier)) parts.push_back(&row->gameObject());
      std::vector<Rect> rects;
      for (GameObject* part : parts) {
        const Rect r = part->GetComponent<RectTransform>()->ScreenRect();
        EXPECT_TRUE(r.xMin() >= 0 && r.yMin() >= 0 && r.xMax() <= width && r.yMax() <= height)
            << part->name();
        // Comparing with the rectangles stored so far covers each pair once. One gap along either
        // axis is enough, and touching edges count as apart: spans 0–100 and 100–200 pass.
        for (const Rect& o : rects) {
          EXPECT_TRUE(r.xMax() <= o.xMin() || o.xMax() <= r.xMin() || r.yMax() <= o.yMin() ||
                      o.yMax() <= r.yMin())
              << part->name();
        }
        rects.push_back(r);
        // Parts without a Button skip the tap check. For the others, the raycast at the centre
        // must return this very button, so anything covering it there fails.
        if (Button* button = part->GetComponent<Button>()) {
          EXPECT_EQ(UiRaycast(engine, r.center()), button) << part->name();
        }
      }
    }
  }
}

}  // namespace
}  // namespace dz
