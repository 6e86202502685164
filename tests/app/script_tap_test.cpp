#include "app/script_tap.h"

#include "app/script.h"
#include "app/script_runner.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/ads/ad_network.h"
#include "platform/camera/camera.h"
#include "platform/core/engine.h"
#include "platform/device/system_dialogs.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_test_scene.h"

namespace dz {
namespace {

// A 1280 x 720 screen with two buttons: one at the bottom centre, where the banner stands,
// and one near the top centre, where the medium rectangle stands.
class TapTakerTest : public ::testing::Test {
 public:  // the cases' set-ups reach in
  TapTakerTest() {
    Screen::SetSize(1280, 720);
    GameObject& canvas = test::MakePixelCanvas(engine);
    bottom =
        &test::MakeBox(engine, canvas, "BottomButton", 560, 10, 160, 40).AddComponent<Button>();
    top = &test::MakeBox(engine, canvas, "TopButton", 560, 500, 160, 60).AddComponent<Button>();
    curtain = &test::MakeBox(engine, canvas, "Curtain", 0, 0, 1280, 720);
    curtain->AddComponent<Image>();  // a panel's background takes taps
    curtain->SetActive(false);
    engine.Step(1.0 / 60);
  }
  ~TapTakerTest() override {
    AdNetwork::SetCurrent(nullptr);
    SystemDialogs::SetCurrent(nullptr);
  }

  // The test network, with one advert of `format` on the screen.
  void ShowAdvert(AdFormat format) {
    AdNetworkSettings settings;
    settings.initialiseSeconds = 0;
    settings.autoClose = false;
    for (auto& f : settings.formats) f.latencySeconds = 0;
    network = std::make_unique<AdNetwork>(settings);
    network->Initialize();
    network->Advance(0);
    network->Load(format, "unit");
    network->Advance(0);
    network->Show(format, "unit", "test");
    network->Advance(0);
    AdNetwork::SetCurrent(network.get());
  }

  test::ScreenSizeGuard screenGuard;
  Engine engine;
  Button* bottom = nullptr;
  Button* top = nullptr;
  GameObject* curtain = nullptr;
  std::unique_ptr<AdNetwork> network;
};

TEST_F(TapTakerTest, APressReachesAButtonOnlyWhenNothingElseWouldTakeTheTap) {
  const struct Case {
    const char* what;
    std::function<void(TapTakerTest&)> setUp;
    const char* bottomMisses;  // why a tap at the bottom button's centre misses it
    const char* topMisses;
  } cases[] = {
      {"nothing over them", [](TapTakerTest&) {}, "", ""},
      {"a panel over the screen", [](TapTakerTest& t) { t.curtain->SetActive(true); },
       "is under 'Curtain'", "is under 'Curtain'"},
      {"the banner", [](TapTakerTest& t) { t.ShowAdvert(AdFormat::Banner); },
       "is covered by the banner advert", ""},
      {"the medium rectangle", [](TapTakerTest& t) { t.ShowAdvert(AdFormat::MRec); }, "",
       "is covered by the medium-rectangle advert"},
      {"an interstitial", [](TapTakerTest& t) { t.ShowAdvert(AdFormat::Interstitial); },
       "is covered by a full-screen advert", "is covered by a full-screen advert"},
      {"the button moved off the screen",
       [](TapTakerTest& t) {
         t.bottom->GetComponent<RectTransform>()->anchoredPosition = {560, -100};
       },
       "is off the screen", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.setUp(*this);
    EXPECT_EQ(WhyTapMisses(engine, *bottom), c.bottomMisses);
    EXPECT_EQ(WhyTapMisses(engine, *top), c.topMisses);
    // Put the screen back.
    AdNetwork::SetCurrent(nullptr);
    curtain->SetActive(false);
    bottom->GetComponent<RectTransform>()->anchoredPosition = {560, 10};
  }
}

TEST_F(TapTakerTest, ASystemDialogWaitingForThePlayerTakesEveryTap) {
  SystemDialogs dialogs;
  dialogs.SetAnsweredByPlayer(true);
  SystemDialogs::SetCurrent(&dialogs);
  EXPECT_EQ(WhyTapMisses(engine, *top), "");
  dialogs.Show(SystemDialog{SystemDialogKind::Alert, "No Internet Connection", "", "OK", ""},
               nullptr);
  for (int i = 0; i < 100 && !dialogs.Waiting(); ++i) dialogs.WaitUntilIdle();
  ASSERT_TRUE(dialogs.Waiting());
  EXPECT_EQ(WhyTapMisses(engine, *top), "is covered by a system dialog");
  EXPECT_TRUE(dialogs.AnswerWaiting({true, ""}));
  dialogs.WaitUntilIdle();
  EXPECT_EQ(WhyTapMisses(engine, *top), "");
}

// A script's taps and presses meet the screen as a player's would: an advert over a button
// takes them, and the game under it sees nothing.
TEST_F(TapTakerTest, AScriptsTapOnAnAdvertNeverReachesTheGame) {
  int clicks = 0;
  top->onClick.Add([&clicks] { ++clicks; });
  const ParsedScript script = ParseScript("tap 640 530\npress TopButton\n");
  ASSERT_FALSE(script.error);
  const std::function<bool()> never = [] { return false; };

  ShowAdvert(AdFormat::MRec);
  ScriptRunResult result = RunScript(engine, script.commands, 100, never);
  ASSERT_TRUE(result.error);
  EXPECT_EQ(result.error->line, 2);
  EXPECT_EQ(result.error->message, "the button 'TopButton' is covered by the medium-rectangle advert");
  EXPECT_EQ(clicks, 0);

  AdNetwork::SetCurrent(nullptr);  // the advert is gone: both reach the button
  result = RunScript(engine, script.commands, 100, never);
  EXPECT_FALSE(result.error);
  EXPECT_EQ(clicks, 2);
}

}  // namespace
}  // namespace dz
